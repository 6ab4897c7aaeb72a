// AlumnoRec: one student, byte for byte as in alumnos.dat (364 bytes).
#pragma once

#include <cstddef>
#include <cstdint>

#include "store/short_string.h"

struct AlumnoRec {
  ShortString<8> matricula;  // the key: always 8 characters, fifth "1" or "2"
  ShortString<20> nombre;
  ShortString<20> apellidoPaterno;
  ShortString<20> apellidoMaterno;
  ShortString<15> semestre;
  ShortString<2> grupo;
  uint8_t sexo = 0;                 // 1 "M", 2 "F"; anything else: none chosen
  uint8_t nivelSocioeconomico = 0;  // 1 "Alto", 2 "Medio", 3 "Bajo"
  uint8_t estadoCivil = 0;          // 1 "Soltero", 2 "Casado", 3 "U. libre", 4 "Divorc."
  uint8_t trabaja = 0;              // 1 "Si", 2 "No"
  uint8_t escolaridad = 0;          // 1 "Prim.", 2 "Sec.", 3 "Bach.", 4 "E. sup."
  ShortString<20> otrosEstudios;
  ShortString<20> domicilioActual;
  ShortString<2> personasConQueVive;
  ShortString<50> actitudFamiliar;
  ShortString<50> metasEnLaVida;
  ShortString<50> planesInmediatos;
  ShortString<30> tutor;
  ShortString<30> apellidosTutor;
  uint8_t links[8] = {};  // next and prev on disk; always written as zeros

  const ShortString<8>& key() const { return matricula; }
  // What the search finds a student by, besides the matricula.
  template <typename Words>
  void searchWords(Words& w) const {
    w.surnames(apellidoPaterno.view());
    w.surnames(apellidoMaterno.view());
    w.givenNames(nombre.view());
  }
};

static_assert(sizeof(AlumnoRec) == 364);
static_assert(offsetof(AlumnoRec, nombre) == 9);
static_assert(offsetof(AlumnoRec, apellidoPaterno) == 30);
static_assert(offsetof(AlumnoRec, apellidoMaterno) == 51);
static_assert(offsetof(AlumnoRec, semestre) == 72);
static_assert(offsetof(AlumnoRec, grupo) == 88);
static_assert(offsetof(AlumnoRec, sexo) == 91);
static_assert(offsetof(AlumnoRec, nivelSocioeconomico) == 92);
static_assert(offsetof(AlumnoRec, estadoCivil) == 93);
static_assert(offsetof(AlumnoRec, trabaja) == 94);
static_assert(offsetof(AlumnoRec, escolaridad) == 95);
static_assert(offsetof(AlumnoRec, otrosEstudios) == 96);
static_assert(offsetof(AlumnoRec, domicilioActual) == 117);
static_assert(offsetof(AlumnoRec, personasConQueVive) == 138);
static_assert(offsetof(AlumnoRec, actitudFamiliar) == 141);
static_assert(offsetof(AlumnoRec, metasEnLaVida) == 192);
static_assert(offsetof(AlumnoRec, planesInmediatos) == 243);
static_assert(offsetof(AlumnoRec, tutor) == 294);
static_assert(offsetof(AlumnoRec, apellidosTutor) == 325);
static_assert(offsetof(AlumnoRec, links) == 356);
