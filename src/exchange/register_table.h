// The four registers as the export and import see them: name, data file,
// record type, fields with the labels a spreadsheet's header shows for them,
// the register's number in the change journal, and the call of a generic step
// with the right record type.
#pragma once

#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "alumnos/alumno_fields.h"
#include "exchange/exchange.h"
#include "mentores/mentor_fields.h"
#include "profesores/profesor_fields.h"
#include "store/record_file.h"
#include "store/record_list.h"

namespace exchange {

template <typename Rec>
struct RegisterInfo {
  using Record = Rec;
  const char* name;
  const char* fileName;
  std::span<const rules::Field> fields;
  // The fields' names as the screens put them, in UTF-8, in the fields' order.
  std::span<const std::string_view> labels;
  uint8_t journalNumber;  // as the running program journals the register
};

// The fields' labels, written out in full where the screen abbreviates.
inline constexpr std::string_view kAlumnoLabels[] = {"Matr\u00EDcula",
                                                     "Nombre",
                                                     "Apellido Paterno",
                                                     "Apellido Materno",
                                                     "Semestre",
                                                     "Grupo",
                                                     "Sexo",
                                                     "Nivel Socioecon\u00F3mico",
                                                     "Estado Civil",
                                                     "Trabaja",
                                                     "Escolaridad",
                                                     "Otros Estudios",
                                                     "Domicilio Actual",
                                                     "Personas con que Vive",
                                                     "Actitud Familiar",
                                                     "Metas en la Vida",
                                                     "Planes Inmediatos",
                                                     "Tutor",
                                                     "Apellidos del Tutor"};
inline constexpr std::string_view kMentorLabels[] = {
    "Matr\u00EDcula", "Nombre", "Apellido Paterno", "Apellido Materno",
    "Semestre",       "Grupo",  "Atenci\u00F3n",    "Carrera"};
inline constexpr std::string_view kProfesorLabels[] = {
    "R.F.C.", "Nombre", "Formaci\u00F3n Profesional", "Ingreso a la Universidad"};
static_assert(std::size(kAlumnoLabels) == std::size(alumnos::kAlumnoFields));
static_assert(std::size(kMentorLabels) == std::size(mentores::kMentorFields));
static_assert(std::size(kProfesorLabels) == std::size(profesores::kTutorFields));
static_assert(std::size(kProfesorLabels) == std::size(profesores::kAsesorFields));

inline constexpr RegisterInfo<AlumnoRec> kAlumnos{"alumnos", alumnos::kFileName,
                                                  alumnos::kAlumnoFields, kAlumnoLabels, 3};
inline constexpr RegisterInfo<MentorRec> kMentores{"mentores", mentores::kFileName,
                                                   mentores::kMentorFields, kMentorLabels, 4};
inline constexpr RegisterInfo<TutorRec> kTutores{"tutores", profesores::kTutorFileName,
                                                 profesores::kTutorFields, kProfesorLabels, 1};
inline constexpr RegisterInfo<AsesorRec> kAsesores{"asesores", profesores::kAsesorFileName,
                                                   profesores::kAsesorFields, kProfesorLabels, 2};

// Calls f(info) with the RegisterInfo of reg.
template <typename F>
decltype(auto) withRegister(Register reg, F&& f) {
  switch (reg) {
    case Register::kAlumnos:
      return f(kAlumnos);
    case Register::kMentores:
      return f(kMentores);
    case Register::kTutores:
      return f(kTutores);
    case Register::kAsesores:
      break;
  }
  return f(kAsesores);
}

inline std::string dataPath(const std::string& dataDir, const char* fileName) {
  return dataDir + "/" + fileName;
}

// Loads a register's file as the program does, when there is one; a missing
// file is an empty register and is not created.
template <typename Rec>
void loadIfPresent(store::RecordFile& file, RecordList<Rec>& list) {
  if (file.open()) store::loadFile(file, list);
}

}  // namespace exchange
