// The embedded cloud store's text form: one object a line, as JSON. The shipped rival profiles and
// the runner's cloud.jsonl fixture both use it:
//   {"class":"MainData","id":"a1B2c3D4e5","fields":{...},"updateDate":1700000000000,"own":false}
// "id" may be left out (the store draws one); "updateDate" (ms) may be replaced by "age", the ms before
// the store was made, so shipped profiles look recent whenever the game is first played. Blank lines and
// lines starting with '#' are skipped.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentrip {

struct CloudLine {
  std::string class_name;
  std::string id;
  nlohmann::json fields = nlohmann::json::object();
  std::optional<int64_t> update_date;
  int64_t age_ms = 0;
  bool own = false;
};

struct CloudLines {
  std::vector<CloudLine> lines;
  // "line N: why" for each line that was skipped.
  std::vector<std::string> problems;
};

CloudLines parse_cloud_lines(std::string_view text);

// Class and field names: a letter, then letters, digits or '_' (at most 64), as the Parse back end allows.
bool valid_cloud_name(std::string_view name);
// Why `fields` cannot be stored (not an object, a bad or reserved name), or empty when it can.
std::string cloud_fields_problem(const nlohmann::json& fields);

}  // namespace zentrip
