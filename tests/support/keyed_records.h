// Register files for a scenario's start: records with only their key
// (matricula or R.F.C.) and name filled in, one after another as on disk.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace e2e {

template <typename Rec>
std::string records(const std::vector<std::pair<std::string, std::string>>& keyAndName) {
  std::string bytes;
  for (const auto& [key, name] : keyAndName) {
    Rec r{};
    if constexpr (requires { r.matricula; }) {
      r.matricula.assign(key);
    } else {
      r.rfc.assign(key);
    }
    r.nombre.assign(name);
    bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
  }
  return bytes;
}
// One such record.
template <typename Rec>
std::string one(const std::string& key, const std::string& name) {
  return records<Rec>({{key, name}});
}

}  // namespace e2e
