// Records with a few named fields filled in and everything else blank: a
// student of either register (students or mentors) by key and full name, a
// teacher of either register (tutors or advisers) by key, name, training and
// starting date.
#pragma once

#include <string_view>

namespace e2e {

template <typename Rec>
Rec student(std::string_view matricula, std::string_view nombre, std::string_view paterno,
            std::string_view materno) {
  Rec r{};
  r.matricula.assign(matricula);
  r.nombre.assign(nombre);
  r.apellidoPaterno.assign(paterno);
  r.apellidoMaterno.assign(materno);
  return r;
}

template <typename Rec>
Rec teacher(std::string_view rfc, std::string_view nombre = "", std::string_view formacion = "",
            std::string_view fecha = "") {
  Rec r{};
  r.rfc.assign(rfc);
  r.nombre.assign(nombre);
  r.formacionProfesional.assign(formacion);
  r.fechaIngreso.assign(fecha);
  return r;
}

}  // namespace e2e
