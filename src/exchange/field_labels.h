// The labels the screens give the registers' fields, by field name (a name
// means the same in every register that has it): the first is the screen's
// own label, the others the longer forms an office writes over a column.
// A header of an imported file may give any of them instead of the name.
#pragma once

#include <string_view>

namespace exchange {

struct FieldLabels {
  std::string_view field;
  std::string_view labels[4];  // the first few; empty after the last
};

inline constexpr FieldLabels kFieldLabels[] = {
    {"matricula", {"Matricula"}},
    {"nombre", {"Nombre"}},
    {"apellidoPaterno", {"Apellido Paterno"}},
    {"apellidoMaterno", {"Apellido Materno"}},
    {"semestre", {"Semestre"}},
    {"grupo", {"Grupo"}},
    {"sexo", {"Sexo"}},
    {"nivelSocioeconomico", {"N. Soc.", "Nivel Socioeconomico", "Nivel Soc."}},
    {"estadoCivil", {"Edo. Civ.", "Estado Civil", "Edo. Civil"}},
    {"trabaja", {"Trabaja"}},
    {"escolaridad", {"Escol.", "Escolaridad"}},
    {"otrosEstudios", {"Otros Estudios"}},
    {"domicilioActual", {"Domicilio Actual", "Domicilio"}},
    {"personasConQueVive", {"P. con que Vive", "Personas con que Vive"}},
    {"actitudFamiliar", {"Actitud Familiar"}},
    {"metasEnLaVida", {"Metas en la Vida"}},
    {"planesInmediatos", {"Planes Inmediatos"}},
    {"tutor", {"Tutor", "Nombre del Tutor"}},
    {"apellidosTutor", {"Apellidos", "Apellidos del Tutor"}},
    {"atencion", {"Atencion"}},
    {"carreraListado", {"Carrera"}},
    {"rfc", {"R.F.C.", "RFC"}},
    {"formacionProfesional", {"Formacion P.", "Formacion Profesional"}},
    {"fechaIngreso", {"Ingreso a la Universidad", "Fecha Ing. U.", "Fecha", "Fecha de Ingreso"}},
};

// The labels of the field named `field`, or nullptr for a name not above.
constexpr const FieldLabels* labelsOf(std::string_view field) {
  for (const FieldLabels& l : kFieldLabels) {
    if (l.field == field) return &l;
  }
  return nullptr;
}

}  // namespace exchange
