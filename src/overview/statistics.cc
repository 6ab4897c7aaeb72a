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
  // Views into the records and the career names: no text is copied for
  // each record.
  struct Key {
    std::string_view career;
    bool noSemester;
    int number;
    std::string_view semester;
    bool operator<(const Key& o) const {
      return std::tie(career, noSemester, number, semester) <
             std::tie(o.career, o.noSemester, o.number, o.semester);
    }
  };
  std::map<Key, std::size_t> counts;
  Table tb;
  tb.title = title;
  list.forEachFromLast([&](const Rec& r) {
    const std::string_view sem = r.semestre.view();
    int number = 0;
    bool digits = !sem.empty();
    for (char c : sem) {
      if (c < '0' || c > '9') digits = false;
      if (digits) number = number * 10 + (c - '0');
    }
    ++counts[{ui::carrera(r.matricula), sem.empty(), digits ? number : 1000, sem}];
    ++tb.total;
  });
  for (const auto& [k, n] : counts) {
    tb.bars.push_back({std::string(k.career) + std::string(t::kStatsSemestre) +
                           std::string(k.noSemester ? t::kStatsNoData : k.semester),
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
// in listing order, in the order the listing first shows each name. By the
// names' hashes sorted, so that a register of a million people needs no
// table of every name.
template <typename Rec, typename NameOf>
void repeatedNames(const RecordList<Rec>& list, std::string_view reg, NameOf nameOf,
                   std::vector<std::string>& lines) {
  struct Item {
    std::size_t hash;
    std::size_t order;  // in the listing
    const Rec* rec;
  };
  std::vector<Item> items;
  std::size_t order = 0;
  std::string key;
  list.forEachFromLast([&](const Rec& r) {
    nameKeyInto(nameOf(r), key);
    if (!key.empty()) items.push_back({std::hash<std::string>{}(key), order, &r});
    ++order;
  });
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.hash != b.hash ? a.hash < b.hash : a.order < b.order;
  });
  struct Repeat {
    std::size_t first;
    std::string line;
  };
  std::vector<Repeat> repeats;
  for (std::size_t i = 0; i < items.size();) {
    std::size_t j = i;
    while (j < items.size() && items[j].hash == items[i].hash) ++j;
    // One hash may stand for more than one name: each name on its own.
    std::vector<std::pair<std::string, std::vector<const Item*>>> names;
    for (std::size_t k = i; j - i >= 2 && k < j; ++k) {
      nameKeyInto(nameOf(*items[k].rec), key);
      auto it =
          std::find_if(names.begin(), names.end(), [&](const auto& n) { return n.first == key; });
      if (it == names.end()) {
        names.push_back({key, {}});
        it = names.end() - 1;
      }
      it->second.push_back(&items[k]);
    }
    for (const auto& [name, members] : names) {
      std::vector<std::string_view> keys;
      for (const Item* m : members) {
        const std::string_view k = m->rec->key().view();
        if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
      }
      if (keys.size() < 2) continue;
      std::string line = std::string(reg) + ": " + nameOf(*members.front()->rec) + " -";
      for (std::string_view k : keys) line.append(" ").append(k);
      repeats.push_back({members.front()->order, std::move(line)});
    }
    i = j;
  }
  std::sort(repeats.begin(), repeats.end(),
            [](const Repeat& a, const Repeat& b) { return a.first < b.first; });
  for (Repeat& r : repeats) lines.push_back(std::move(r.line));
}

}  // namespace

void nameKeyInto(std::string_view name, std::string& out) {
  out.clear();
  for (char raw : name) {
    const char c = static_cast<char>(rules::kFoldTable.of[static_cast<uint8_t>(raw)]);
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
}

std::string nameKey(std::string_view name) {
  std::string out;
  nameKeyInto(name, out);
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
    std::map<std::string, std::size_t, std::less<>> barOf;  // name key -> bar
    lists.tutores.forEachFromLast([&](const TutorRec& r) {
      const std::string k = nameKey(r.nombre.view());
      if (barOf.count(k) == 0 || k.empty()) {
        barOf[k] = tb.bars.size();
        tb.bars.push_back({r.nombre.str(), 0});
      }
    });
    std::vector<Bar> unknown;
    std::map<std::string, std::size_t, std::less<>> unknownOf;
    std::string k;
    std::size_t noTutor = 0;
    lists.alumnos.forEachFromLast([&](const AlumnoRec& r) {
      ++tb.total;
      nameKeyInto(std::string(r.tutor.view()) + " " + std::string(r.apellidosTutor.view()), k);
      if (k.empty()) {
        ++noTutor;
      } else if (auto it = barOf.find(k); it != barOf.end()) {
        ++tb.bars[it->second].count;
      } else if (auto u = unknownOf.find(k); u != unknownOf.end()) {
        ++unknown[u->second].count;
      } else {
        unknownOf[k] = unknown.size();
        unknown.push_back({joined(r.tutor, r.apellidosTutor, ShortString<1>{}) +
                               std::string(t::kStatsUnknownTutor),
                           1});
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
