// The kit store's model: four arrays of typed entries, and its compact JSON form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zentrip::aak {

enum class e_DataType : uint8_t { STRING = 0, INT = 1, FLOAT = 2, BOOL = 3 };

template <typename V, e_DataType Type>
struct Item {
  std::string Key;
  V Value{};
  const std::string& GetKey() const { return Key; }
  static constexpr e_DataType GetDataType() { return Type; }
};
using StringItem = Item<std::optional<std::string>, e_DataType::STRING>;  // a string entry may hold no value
using IntItem = Item<int32_t, e_DataType::INT>;
using FloatItem = Item<float, e_DataType::FLOAT>;
using BoolItem = Item<bool, e_DataType::BOOL>;

struct SharedPreferencesSaveFileModel {
  std::vector<StringItem> StringData;
  std::vector<IntItem> IntData;
  std::vector<FloatItem> FloatData;
  std::vector<BoolItem> BoolData;
};

// {"StringData":[{"Key":"k","Value":"v"}],"IntData":[],"FloatData":[],"BoolData":[]}
std::string model_to_json(const SharedPreferencesSaveFileModel& model);
// nullopt with `error` (kind and byte offset, never the text) when the text is not such a model.
std::optional<SharedPreferencesSaveFileModel> model_from_json(const std::string& text, std::string& error);

}  // namespace zentrip::aak
