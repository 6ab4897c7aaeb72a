// MentorRec: one mentor, byte for byte as in mentor.dat (114 bytes).
#pragma once

#include <cstddef>
#include <cstdint>

#include "store/short_string.h"

struct MentorRec {
  ShortString<8> matricula;  // the key
  ShortString<20> nombre;
  ShortString<20> apellidoPaterno;
  ShortString<20> apellidoMaterno;
  ShortString<15> semestre;
  ShortString<2> grupo;
  ShortString<10> atencion;
  ShortString<3> carreraListado;  // shown in the listing; no screen writes it
  uint8_t links[8] = {};

  const ShortString<8>& key() const { return matricula; }
  // What the search finds a mentor by, besides the matricula.
  template <typename Words>
  void searchWords(Words& w) const {
    w.surnames(apellidoPaterno.view());
    w.surnames(apellidoMaterno.view());
    w.givenNames(nombre.view());
  }
};

static_assert(sizeof(MentorRec) == 114);
static_assert(offsetof(MentorRec, nombre) == 9);
static_assert(offsetof(MentorRec, apellidoPaterno) == 30);
static_assert(offsetof(MentorRec, apellidoMaterno) == 51);
static_assert(offsetof(MentorRec, semestre) == 72);
static_assert(offsetof(MentorRec, grupo) == 88);
static_assert(offsetof(MentorRec, atencion) == 91);
static_assert(offsetof(MentorRec, carreraListado) == 102);
static_assert(offsetof(MentorRec, links) == 106);
