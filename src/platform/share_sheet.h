// The platform's share sheet and what the share sequence needs around it: the persistent data folder,
// a screenshot of the next frame written complete, the clipboard and opening an address.
#pragma once

#include <string>

namespace zentrip {

class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  virtual std::string data_folder() const = 0;
  virtual void remove_file(const std::string& path) = 0;
  virtual bool file_exists(const std::string& path) = 0;
  // The next frame drawn, as a PNG at `path`; the file appears whole (written aside, then renamed).
  virtual void capture_next_frame(const std::string& path) = 0;
  // Hands the text, the address part and the image to the sheet; false when the platform has no sheet
  // of its own and the game offers its own choices (desktop).
  virtual bool share(const std::string& text, const std::string& url, const std::string& image_path) = 0;
  virtual void copy_text(const std::string& text) = 0;
  // Opens an address in the system's browser (or the file's viewer); never called without the player.
  virtual void open_url(const std::string& url) = 0;
};

}  // namespace zentrip
