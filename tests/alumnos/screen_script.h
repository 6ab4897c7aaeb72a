// In-process scenarios for the students' screens: the shared key-script
// keyboard, printer and text checks, and a student with every field set.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "alumnos/alumno_rec.h"
#include "support/screen_script.h"

namespace alumnos_test {

// The shared key-script keyboard, printer and pixel checks.
using namespace testing_support;

// A student with every field set from `seed` (matricula 981H2NNN etc.).
inline AlumnoRec student(int n, uint8_t choice = 1) {
  AlumnoRec r{};
  std::string digits = std::to_string(1000 + n % 1000).substr(1);
  std::string m = std::string("98") + (n % 2 ? '1' : '2') + 'H' + (n % 3 ? '1' : '2') + digits;
  r.matricula.assign(m);
  r.nombre.assign("Nombre" + std::to_string(n));
  r.apellidoPaterno.assign("Paterno" + std::to_string(n));
  r.apellidoMaterno.assign("Materno" + std::to_string(n));
  r.semestre.assign("7");
  r.grupo.assign("B");
  r.sexo = r.nivelSocioeconomico = r.estadoCivil = r.trabaja = r.escolaridad = choice;
  r.otrosEstudios.assign("Ingles");
  r.domicilioActual.assign("Calle 5 No. 10");
  r.personasConQueVive.assign("4");
  r.actitudFamiliar.assign("Buena");
  r.metasEnLaVida.assign("Titularse");
  r.planesInmediatos.assign("Estudiar");
  r.tutor.assign("Tutor" + std::to_string(n));
  r.apellidosTutor.assign("Perez Lopez");
  return r;
}

}  // namespace alumnos_test
