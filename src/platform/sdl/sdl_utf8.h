// UTF-8 to code points and back, for text that may be damaged: a bad byte becomes U+FFFD and the
// decoder never reads past the end (fribidi's own UTF-8 decoder trusts its input, so we do not use it).
#pragma once

#include <string>
#include <string_view>

namespace zentrip {

std::u32string decode_utf8(std::string_view text);
void append_utf8(std::string& out, char32_t cp);

}  // namespace zentrip
