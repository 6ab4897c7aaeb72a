// A hit's row, made from its record.
#include "overview/hit_row.h"

#include "ui/editors.h"
#include "ui/office_texts.h"

namespace overview {

namespace {

namespace t = ui::office;

// Given name(s) then surnames, blanks between the non-empty ones.
template <std::size_t A, std::size_t B, std::size_t C>
std::string fullName(const ShortString<A>& n, const ShortString<B>& p, const ShortString<C>& m) {
  std::string s;
  for (std::string_view part : {n.view(), p.view(), m.view()}) {
    if (part.empty()) continue;
    // The blank goes in only once some text stands before it, so an empty given name leaves no
    // blank in front: "", "PEREZ", "LOPEZ" gives "PEREZ LOPEZ".
    if (!s.empty()) s += ' ';
    s += part;
  }
  return s;
}

// The career is worked out from the matricula, while the semester is a field of the record; an
// empty semester drops its label and comma too, leaving the career alone.
template <typename Rec>
std::string careerAndSemester(const Rec& r) {
  std::string s(ui::carrera(r.matricula));
  if (!r.semestre.empty()) s += ", " + std::string(t::kSearchSemestre) + r.semestre.str();
  return s;
}

}  // namespace

// The order must stay that of Reg, because hitRow picks a record's type from the hit's reg. The
// pointers lead into the lists, which must outlive their use.
std::vector<const store::SearchIndex*> searchIndexes(const Lists& lists) {
  return {&lists.alumnos.searchIndex(), &lists.mentores.searchIndex(), &lists.tutores.searchIndex(),
          &lists.asesores.searchIndex()};
}

HitRow hitRow(const store::SearchHit& h) {
  switch (h.reg) {
    case kAlumno: {
      const auto& r = *static_cast<const AlumnoRec*>(h.rec);
      return {t::kSearchAlumno, r.matricula.str(),
              fullName(r.nombre, r.apellidoPaterno, r.apellidoMaterno), careerAndSemester(r)};
    }
    case kMentor: {
      const auto& r = *static_cast<const MentorRec*>(h.rec);
      return {t::kSearchMentor, r.matricula.str(),
              fullName(r.nombre, r.apellidoPaterno, r.apellidoMaterno), careerAndSemester(r)};
    }
    case kTutor: {
      const auto& r = *static_cast<const TutorRec*>(h.rec);
      return {t::kSearchTutor, r.rfc.str(), r.nombre.str(), r.formacionProfesional.str()};
    }
    // Takes kAsesor and any value without a case of its own, so a new register needs its case
    // above, or its records would be read as AsesorRec.
    default: {
      const auto& r = *static_cast<const AsesorRec*>(h.rec);
      return {t::kSearchAsesor, r.rfc.str(), r.nombre.str(), r.formacionProfesional.str()};
    }
  }
}

}  // namespace overview
