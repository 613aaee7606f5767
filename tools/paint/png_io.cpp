// libpng encoder and decoder for the painter. libpng reports errors by longjmp, so the encoder's
// libpng calls live in a function without C++ objects and no exception ever crosses libpng.
#include "paint/png_io.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>

#include "paint/paint_error.h"

namespace zentrip::paint {

namespace {

// libpng calls this with each piece of encoded output; the io pointer is the vector handed to
// png_set_write_fn.
void append_bytes(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  bool stored = true;
  try {
    out->insert(out->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    // Only a flag is set here, because png_error leaves by longjmp and must not jump out of a live
    // catch block. The exception itself must not travel through libpng's C frames either.
    stored = false;
  }
  if (!stored) {
    png_error(png, "out of memory");
  }
}

// A vector needs no flushing, but the callback must exist: given null, libpng uses its own flush,
// which treats the io pointer as a FILE*.
void no_flush(png_structp) {}

// Everything libpng touches is prepared by the caller; this returns false on any libpng error.
bool encode_rows(png_bytep* rows, png_uint_32 width, png_uint_32 height, png_textp text,
                 std::vector<unsigned char>* out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) {
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // setjmp returns 0 when first called; a later libpng error jumps back here with a nonzero value
  // and takes the cleanup path. Neither png nor info is changed after this point, so both still
  // hold their values after the jump.
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, append_bytes, no_flush);
  // Fixed zlib settings and no row filters: small pixel art compresses well and the bytes never vary.
  png_set_compression_level(png, Z_BEST_COMPRESSION);
  png_set_compression_mem_level(png, 8);
  png_set_compression_strategy(png, Z_DEFAULT_STRATEGY);
  png_set_compression_window_bits(png, 15);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_text(png, info, text, 1);
  png_set_rows(png, info, rows);
  // Takes the header, text and row pointers from info, so all of them must be set before this
  // call.
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

// An empty result stands both for an image without pixels and for a libpng failure, so callers
// must test for it.
std::vector<unsigned char> encode_png(const Image& image, const std::string& comment) {
  if (image.width() <= 0 || image.height() <= 0) {
    return {};
  }
  // Four bytes per pixel: a 3-wide image has a stride of 12, and row 2 starts at byte 24.
  const size_t stride = static_cast<size_t>(image.width()) * 4;
  std::vector<unsigned char> raster(stride * static_cast<size_t>(image.height()));
  for (size_t i = 0; i < image.pixels().size(); ++i) {
    const Rgba& p = image.pixels()[i];
    raster[i * 4 + 0] = p.r;
    raster[i * 4 + 1] = p.g;
    raster[i * 4 + 2] = p.b;
    raster[i * 4 + 3] = p.a;
  }
  std::vector<png_bytep> rows(static_cast<size_t>(image.height()));
  for (size_t y = 0; y < rows.size(); ++y) {
    // The row pointers lead into raster, which must stay alive and keep its size until encode_rows
    // returns.
    rows[y] = raster.data() + y * stride;
  }
  // png_text holds non-const char pointers, so the keyword and the comment are placed in writable
  // buffers.
  std::vector<char> key = {'C', 'o', 'm', 'm', 'e', 'n', 't', '\0'};
  std::vector<char> value(comment.begin(), comment.end());
  value.push_back('\0');
  png_text text;
  std::memset(&text, 0, sizeof text);
  text.compression = PNG_TEXT_COMPRESSION_NONE;
  text.key = key.data();
  text.text = value.data();
  // The length leaves out the terminating zero that was appended above.
  text.text_length = comment.size();
  std::vector<unsigned char> out;
  if (!encode_rows(rows.data(), static_cast<png_uint_32>(image.width()), static_cast<png_uint_32>(image.height()),
                   &text, &out)) {
    return {};
  }
  return out;
}

std::optional<Image> decode_png(const std::vector<unsigned char>& bytes) {
  png_image reader;
  std::memset(&reader, 0, sizeof reader);
  // libpng checks this field when reading begins and refuses a structure without it.
  reader.version = PNG_IMAGE_VERSION;
  if (bytes.empty() || png_image_begin_read_from_memory(&reader, bytes.data(), bytes.size()) == 0) {
    return std::nullopt;
  }
  // Asks for 8-bit RGBA whatever the file stores, so four bytes per pixel is right for every
  // input. This has to be set after the header is read and before the pixels are.
  reader.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> raster(static_cast<size_t>(reader.width) * reader.height * 4);
  // A row stride of 0 means tightly packed rows, which the index calculation below relies on.
  if (png_image_finish_read(&reader, nullptr, raster.data(), 0, nullptr) == 0) {
    png_image_free(&reader);
    return std::nullopt;
  }
  const int width = static_cast<int>(reader.width);
  const int height = static_cast<int>(reader.height);
  Image image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
      image.set(x, y, Rgba{raster[i], raster[i + 1], raster[i + 2], raster[i + 3]});
    }
  }
  return image;
}

Image read_png_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration. A file that
  // cannot be opened gives no bytes, which decode_png rejects, so it ends in the same error as a
  // damaged one.
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::optional<Image> image = decode_png(bytes);
  if (!image) {
    throw PaintError({file.string(), 0}, "not a readable PNG");
  }
  return *image;
}

}  // namespace zentrip::paint
