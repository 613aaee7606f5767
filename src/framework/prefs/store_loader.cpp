// Loading the preferences from the main file or, when it is damaged in any way, from the backup entry.
// Every damage is logged once with the copy and the reason; a missing main file is a fresh install.
#include "framework/prefs/store_loader.h"

#include <optional>
#include <string>
#include <utility>

#include "framework/prefs/base64.h"
#include "framework/prefs/body_json.h"
#include "framework/prefs/file_image.h"

namespace zentrip {
namespace {

constexpr std::string_view kPrefix = "[XPlayerStore] ";

// The pools of an intact image, or the reason it is not one.
Result<ReadBody> parse_image(std::span<const std::byte> image) {
  const DecodedImage decoded = decode_image(image);
  if (decoded.fault != ImageFault::None) {
    return make_error(ErrorKind::Argument, std::string(image_fault_text(decoded.fault)));
  }
  return read_body_json(decoded.payload);
}

void take_over(const Log& log, std::string_view copy, ReadBody body, XPlayerStoreSaveModel& model) {
  if (body.case_duplicates > 0) {
    log.warning(std::string(kPrefix) + std::string(copy) + " holds " + std::to_string(body.case_duplicates) +
                " key(s) that repeat another ignoring case, first " + body.first_duplicate +
                "; the last of each is kept");
  }
  model.replace_pools(std::move(body.pools));
}

// The backup's image, or the reason there is none.
Result<std::vector<std::byte>> backup_image(KvStore& kv, const PrefsLocation& where) {
  // The original default for an absent key decoded to six bytes, too short to be read: the same as none.
  if (!kv.has(where.backup_key())) return make_error(ErrorKind::FileNotFound, "no backup entry");
  const std::string text = kv.get_string(where.backup_key(), "");
  if (text.empty()) return make_error(ErrorKind::Argument, "backup entry is empty");
  std::optional<std::vector<std::byte>> bytes = decode_base64(text);
  if (!bytes) return make_error(ErrorKind::Argument, "backup entry is not Base64");
  return std::move(*bytes);
}

bool load_from_backup(KvStore& kv, const Log& log, const PrefsLocation& where, XPlayerStoreSaveModel& model) {
  model.mark_changed();
  const Result<std::vector<std::byte>> image = backup_image(kv, where);
  Result<ReadBody> body = image.ok() ? parse_image(image.value()) : Result<ReadBody>(image.error());
  if (!body.ok()) {
    model.set_loaded();
    log.error(std::string(kPrefix) + "backup " + where.backup_key() + " unusable (" + body.error().describe() +
              "): the store starts empty");
    return false;
  }
  take_over(log, "backup " + where.backup_key(), std::move(body).value(), model);
  return true;
}

}  // namespace

LoadReport load_prefs(DurableFiles& files, KvStore& kv, const Log& log, const PrefsLocation& where,
                      XPlayerStoreSaveModel& model) {
  model.mark_changed();
  const std::string path = where.main_path();
  FileBytes read = files.read_all(path);
  if (read.status == FileBytes::Status::Missing) return {};
  // Every damage of the main file goes to the backup: an unreadable file or a bad body is as lost as a
  // bad CRC, and the backup may still hold the last save.
  Result<ReadBody> body = read.status == FileBytes::Status::Ok
                              ? parse_image(read.bytes)
                              : Result<ReadBody>(make_error(ErrorKind::Io, std::move(read.error)));
  if (body.ok()) {
    take_over(log, where.name, std::move(body).value(), model);
    return LoadReport{LoadReport::Source::MainFile, false};
  }
  model.set_loaded();
  // The file's name, not its path: the data folder differs between runs, and logs reach the trace.
  log.error(std::string(kPrefix) + where.name + " is damaged (" + body.error().describe() + "): trying the backup");
  if (load_from_backup(kv, log, where, model)) return LoadReport{LoadReport::Source::Backup, false};
  // Neither copy could be read, so these bytes are the only trace of the player's settings: the next
  // save keeps them under the ".bad" name instead of overwriting them.
  model.replace_pools({});
  return LoadReport{LoadReport::Source::Nothing, true};
}

}  // namespace zentrip
