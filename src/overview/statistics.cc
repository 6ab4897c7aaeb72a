// Counting the registers for ESTADISTICAS: one walk of each list in its
// listing order, the tables in the order the screen shows them.
#include "overview/statistics.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <span>
#include <string_view>
#include <tuple>

#include "alumnos/alumno_fields.h"
#include "store/value_rules.h"
#include "ui/editors.h"
#include "ui/office_texts.h"

namespace overview {

namespace {

namespace t = ui::office;

// A chart of a choice field: one bar per option, then "Sin dato" for 0 or
// any value past the last option.
template <typename Rec>
Table choiceTable(std::string_view title, const RecordList<Rec>& list,
                  std::span<const std::string_view> labels, uint8_t Rec::*field) {
  Table tb;
  tb.title = title;
  for (std::string_view l : labels) tb.bars.push_back({std::string(l), 0});
  tb.bars.push_back({std::string(t::kStatsNoData), 0});
  list.forEachFromLast([&](const Rec& r) {
    const uint8_t v = r.*field;
    ++tb.bars[v >= 1 && v <= labels.size() ? v - 1 : labels.size()].count;
    ++tb.total;
  });
  return tb;
}

// Career, then semester as a number where it is one; an empty semester is
// "Sin dato" and comes last in its career.
template <typename Rec>
Table careerTable(std::string_view title, const RecordList<Rec>& list) {
  struct Key {
    std::string career;
    bool noSemester;
    int number;
    std::string semester;
    bool operator<(const Key& o) const {
      return std::tie(career, noSemester, number, semester) <
             std::tie(o.career, o.noSemester, o.number, o.semester);
    }
  };
  std::map<Key, std::size_t> counts;
  Table tb;
  tb.title = title;
  list.forEachFromLast([&](const Rec& r) {
    const std::string sem = r.semestre.str();
    int number = 0;
    bool digits = !sem.empty();
    for (char c : sem) {
      if (c < '0' || c > '9') digits = false;
      if (digits) number = number * 10 + (c - '0');
    }
    ++counts[{std::string(ui::carrera(r.matricula)), sem.empty(), digits ? number : 1000, sem}];
    ++tb.total;
  });
  for (const auto& [k, n] : counts) {
    tb.bars.push_back({k.career + std::string(t::kStatsSemestre) +
                           (k.noSemester ? std::string(t::kStatsNoData) : k.semester),
                       n});
  }
  return tb;
}

// Year of entry, the "yy" of dd/mm/yy; "Sin dato" when it has no two digits.
template <typename Rec>
Table yearTable(std::string_view title, const RecordList<Rec>& list) {
  std::map<std::string, std::size_t> counts;
  std::size_t none = 0;
  Table tb;
  tb.title = title;
  list.forEachFromLast([&](const Rec& r) {
    std::string_view d = r.fechaIngreso.view();
    if (d.size() == 8 && rules::isDigit(d[6]) && rules::isDigit(d[7])) {
      ++counts[std::string(d.substr(6, 2))];
    } else {
      ++none;
    }
    ++tb.total;
  });
  // Two-digit years: 50 to 99 are 1950 to 1999, 00 to 49 are 2000 to 2049.
  std::vector<std::pair<std::string, std::size_t>> years(counts.begin(), counts.end());
  auto full = [](const std::string& yy) { return (yy[0] >= '5' ? "19" : "20") + yy; };
  std::sort(years.begin(), years.end(),
            [&](const auto& a, const auto& b) { return full(a.first) < full(b.first); });
  for (const auto& [yy, n] : years) tb.bars.push_back({full(yy), n});
  tb.bars.push_back({std::string(t::kStatsNoData), none});
  return tb;
}

template <std::size_t A, std::size_t B, std::size_t C>
std::string joined(const ShortString<A>& a, const ShortString<B>& b, const ShortString<C>& c) {
  std::string s;
  for (std::string_view part : {a.view(), b.view(), c.view()}) {
    if (part.empty()) continue;
    if (!s.empty()) s += ' ';
    s += part;
  }
  return s;
}

// The names one register holds under more than one key, each with its keys
// in listing order.
template <typename Rec, typename NameOf>
void repeatedNames(const RecordList<Rec>& list, std::string_view reg, NameOf nameOf,
                   std::vector<std::string>& lines) {
  std::map<std::string, std::pair<std::string, std::vector<std::string>>> byName;
  std::vector<std::string> order;
  list.forEachFromLast([&](const Rec& r) {
    const std::string name = nameOf(r);
    if (nameKey(name).empty()) return;
    auto& entry = byName[nameKey(name)];
    if (entry.second.empty()) {
      entry.first = name;
      order.push_back(nameKey(name));
    }
    const std::string key = r.key().str();
    if (std::find(entry.second.begin(), entry.second.end(), key) == entry.second.end()) {
      entry.second.push_back(key);
    }
  });
  for (const std::string& k : order) {
    const auto& [name, keys] = byName[k];
    if (keys.size() < 2) continue;
    std::string line = std::string(reg) + ": " + name + " -";
    for (const std::string& key : keys) line += " " + key;
    lines.push_back(line);
  }
}

}  // namespace

std::string nameKey(std::string_view name) {
  std::string out;
  for (char c : rules::fold(name)) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

unsigned long long percentTenths(std::size_t count, std::size_t total) {
  // In whole numbers: twice the tenths, plus one, halved.
  return total == 0 ? 0 : (static_cast<unsigned long long>(count) * 2000 / total + 1) / 2;
}

std::string percentOf(std::size_t count, std::size_t total) {
  char buf[32];
  const unsigned long long tenths = percentTenths(count, total);
  std::snprintf(buf, sizeof buf, "%llu.%llu%%", tenths / 10, tenths % 10);
  return buf;
}

Figures computeFigures(const Lists& lists) {
  Figures f;
  lists.alumnos.forEachFromLast([&](const AlumnoRec&) { ++f.alumnos; });
  lists.mentores.forEachFromLast([&](const MentorRec&) { ++f.mentores; });
  lists.tutores.forEachFromLast([&](const TutorRec&) { ++f.tutores; });
  lists.asesores.forEachFromLast([&](const AsesorRec&) { ++f.asesores; });

  f.tables.push_back(careerTable(t::kStatsByCareer, lists.alumnos));
  f.tables.push_back(
      choiceTable(t::kStatsBySexo, lists.alumnos, alumnos::kSexoLabels, &AlumnoRec::sexo));
  f.tables.push_back(choiceTable(t::kStatsByNivel, lists.alumnos, alumnos::kNivelLabels,
                                 &AlumnoRec::nivelSocioeconomico));
  f.tables.push_back(choiceTable(t::kStatsByEstadoCivil, lists.alumnos, alumnos::kEstadoCivilLabels,
                                 &AlumnoRec::estadoCivil));
  f.tables.push_back(
      choiceTable(t::kStatsByTrabaja, lists.alumnos, alumnos::kTrabajaLabels, &AlumnoRec::trabaja));
  f.tables.push_back(choiceTable(t::kStatsByEscolaridad, lists.alumnos, alumnos::kEscolaridadLabels,
                                 &AlumnoRec::escolaridad));

  // Caseload: each tutor record (listing order), then the names students
  // give that no tutor record has (first seen first), then no name at all.
  {
    Table tb;
    tb.title = t::kStatsCaseload;
    std::map<std::string, std::size_t> barOf;  // name key -> bar
    lists.tutores.forEachFromLast([&](const TutorRec& r) {
      const std::string k = nameKey(r.nombre.view());
      if (barOf.count(k) == 0 || k.empty()) {
        barOf[k] = tb.bars.size();
        tb.bars.push_back({r.nombre.str(), 0});
      }
    });
    std::vector<Bar> unknown;
    std::map<std::string, std::size_t> unknownOf;
    std::size_t noTutor = 0;
    lists.alumnos.forEachFromLast([&](const AlumnoRec& r) {
      ++tb.total;
      const std::string name = joined(r.tutor, r.apellidosTutor, ShortString<1>{});
      const std::string k = nameKey(name);
      if (k.empty()) {
        ++noTutor;
      } else if (auto it = barOf.find(k); it != barOf.end()) {
        ++tb.bars[it->second].count;
      } else if (auto u = unknownOf.find(k); u != unknownOf.end()) {
        ++unknown[u->second].count;
      } else {
        unknownOf[k] = unknown.size();
        unknown.push_back({name + std::string(t::kStatsUnknownTutor), 1});
      }
    });
    tb.bars.insert(tb.bars.end(), unknown.begin(), unknown.end());
    tb.bars.push_back({std::string(t::kStatsNoTutor), noTutor});
    f.tables.push_back(std::move(tb));
  }

  f.tables.push_back(careerTable(t::kStatsMentorsByCareer, lists.mentores));
  {
    Table tb;
    tb.title = t::kStatsMentorsNotStudents;
    tb.isList = true;
    lists.mentores.forEachFromLast([&](const MentorRec& m) {
      if (lists.alumnos.findRecord(m.matricula) != nullptr) return;
      tb.lines.push_back(m.matricula.str() + "  " +
                         joined(m.nombre, m.apellidoPaterno, m.apellidoMaterno));
    });
    tb.total = tb.lines.size();
    f.tables.push_back(std::move(tb));
  }
  f.tables.push_back(yearTable(t::kStatsTutorsByYear, lists.tutores));
  f.tables.push_back(yearTable(t::kStatsAsesoresByYear, lists.asesores));
  {
    Table tb;
    tb.title = t::kStatsRepeatedNames;
    tb.isList = true;
    auto studentName = [](const auto& r) {
      return joined(r.nombre, r.apellidoPaterno, r.apellidoMaterno);
    };
    repeatedNames(lists.alumnos, t::kSearchAlumno, studentName, tb.lines);
    repeatedNames(lists.mentores, t::kSearchMentor, studentName, tb.lines);
    repeatedNames(
        lists.tutores, t::kSearchTutor, [](const TutorRec& r) { return r.nombre.str(); }, tb.lines);
    repeatedNames(
        lists.asesores, t::kSearchAsesor, [](const AsesorRec& r) { return r.nombre.str(); },
        tb.lines);
    tb.total = tb.lines.size();
    f.tables.push_back(std::move(tb));
  }
  return f;
}

}  // namespace overview
