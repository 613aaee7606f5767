// libpng's simplified interface reports errors through the image's message, never by longjmp. libjpeg
// does jump, so its calls live in one function with no C++ objects, and no jump crosses a destructor;
// its header gives the types, the library itself is opened on the first JPEG.
#include "platform/sdl/sdl_image_codecs.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE and size_t declared before it
#include <jpeglib.h>
// clang-format on
#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "platform/sdl/sdl_library.h"

namespace zentrip {

// Converts between SDL surfaces or raw pixels and image data. Every entry point reports failure by
// an empty or false result with the library's or SDL's message in `error`, which success leaves
// untouched. The PNG functions stand alone and let libpng do the pixel conversion.
// JpegEncoder::encode fills its table of libjpeg functions, passes plain buffers to compress and
// copies the result into a vector; a libjpeg error leaves compress through jump_out, with its text
// kept in JpegErrors.
SurfacePtr decode_png(std::span<const std::byte> bytes, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
    error = image.message;
    return {};
  }
  // Has to name the same byte order as the surface below, since libpng writes straight into its
  // pixels. Images without alpha are widened to four channels on the way.
  image.format = PNG_FORMAT_BGRA;
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(image.width), static_cast<int>(image.height),
                                                    32, SDL_PIXELFORMAT_BGRA32));
  if (!surface) {
    // libpng drops its read state when one of its own calls fails, but it knows nothing of a
    // failed SDL allocation, so this exit frees it by hand.
    png_image_free(&image);
    error = SDL_GetError();
    return {};
  }
  if (png_image_finish_read(&image, nullptr, surface->pixels, surface->pitch, nullptr) == 0) {
    error = image.message;
    return {};
  }
  return surface;
}

bool write_png(SDL_Surface* surface, const std::string& path, std::string& error) {
  const bool alpha = surface->format->Amask != 0;
  // This choice and `image.format` below both hang on `alpha` and must change together, or the
  // rows are read with the wrong pixel size.
  const SurfacePtr packed(SDL_ConvertSurfaceFormat(surface, alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24, 0));
  if (!packed) {
    error = SDL_GetError();
    return false;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(packed->w);
  image.height = static_cast<png_uint_32>(packed->h);
  image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  SDL_LockSurface(packed.get());
  // The pitch is passed because SDL pads rows: five RGB pixels are 15 bytes in a 16-byte row.
  const int written = png_image_write_to_file(&image, path.c_str(), 0, packed->pixels, packed->pitch, nullptr);
  SDL_UnlockSurface(packed.get());
  if (written == 0) {
    error = image.message;
    return false;
  }
  return true;
}

// The libjpeg calls the encoder makes, bound when the first image is written.
struct JpegEncoder::Calls {
  // The pointers below lead into this library and are good only while it stays open.
  SdlLibrary library;
  // decltype takes just the type from the header; the function is not referenced, so nothing here
  // needs libjpeg at link time.
  decltype(&jpeg_std_error) std_error = nullptr;
  decltype(&jpeg_CreateCompress) create_compress = nullptr;
  decltype(&jpeg_mem_dest) mem_dest = nullptr;
  decltype(&jpeg_set_defaults) set_defaults = nullptr;
  decltype(&jpeg_set_quality) set_quality = nullptr;
  decltype(&jpeg_start_compress) start_compress = nullptr;
  decltype(&jpeg_write_scanlines) write_scanlines = nullptr;
  decltype(&jpeg_finish_compress) finish_compress = nullptr;
  decltype(&jpeg_destroy_compress) destroy_compress = nullptr;

  bool load() {
    return library.is_open() ||
           (library.open("libjpeg.so.62") && library.bind(std_error, "jpeg_std_error") &&
            library.bind(create_compress, "jpeg_CreateCompress") && library.bind(mem_dest, "jpeg_mem_dest") &&
            library.bind(set_defaults, "jpeg_set_defaults") && library.bind(set_quality, "jpeg_set_quality") &&
            library.bind(start_compress, "jpeg_start_compress") &&
            library.bind(write_scanlines, "jpeg_write_scanlines") &&
            library.bind(finish_compress, "jpeg_finish_compress") &&
            library.bind(destroy_compress, "jpeg_destroy_compress"));
  }
};

namespace {

struct JpegErrors {
  // Must stay the first member: jump_out gets a pointer to it and casts that back to the whole
  // struct.
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void jump_out(j_common_ptr info) {
  auto* errors = reinterpret_cast<JpegErrors*>(info->err);
  // The text is formatted before the jump, while the failing libjpeg object is still at hand.
  errors->manager.format_message(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// Plain C state only from here to the end of the compression: a longjmp skips no destructor.
bool compress(const JpegEncoder::Calls& jpeg, const uint8_t* rgba, int width, int height, int quality, uint8_t* row,
              unsigned char** out, unsigned long* size, JpegErrors& errors) {
  jpeg_compress_struct info;
  info.err = jpeg.std_error(&errors.manager);
  // Replaces the stock handler, which ends the process. It has to follow std_error, which fills in
  // the whole manager.
  errors.manager.error_exit = jump_out;
  // Set before the first call that can fail, creation included; an error in any call below comes
  // back here with 1.
  if (setjmp(errors.jump) != 0) {
    jpeg.destroy_compress(&info);
    return false;
  }
  // The function behind the jpeg_create_compress macro; the version and struct size let the
  // library refuse a header that does not match it.
  jpeg.create_compress(&info, JPEG_LIB_VERSION, sizeof info);
  jpeg.mem_dest(&info, out, size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg.set_defaults(&info);
  // After set_defaults, which would put back its own quality. TRUE keeps the quantisation values
  // within baseline JPEG's 8 bits.
  jpeg.set_quality(&info, quality, TRUE);
  jpeg.start_compress(&info, TRUE);
  const size_t stride = static_cast<size_t>(width) * 4;
  while (info.next_scanline < info.image_height) {
    const uint8_t* from = rgba + stride * info.next_scanline;
    // Drops alpha: pixel 2 moves from bytes 8-10 of the source to bytes 6-8 of `row`.
    for (int x = 0; x < width; ++x) std::memcpy(row + x * 3, from + x * 4, 3);
    JSAMPROW rows[1] = {row};
    jpeg.write_scanlines(&info, rows, 1);
  }
  jpeg.finish_compress(&info);
  jpeg.destroy_compress(&info);
  return true;
}

}  // namespace

JpegEncoder::JpegEncoder() : calls_(std::make_unique<Calls>()) {}
// Defined here because unique_ptr needs the complete Calls to delete it.
JpegEncoder::~JpegEncoder() = default;

std::optional<std::vector<uint8_t>> JpegEncoder::encode(const uint8_t* rgba, int width, int height, int quality,
                                                        std::string& error) {
  if (!calls_->load()) {
    error = calls_->library.error();
    return std::nullopt;
  }
  // Allocated out here so that compress owns nothing with a destructor.
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  JpegErrors errors{};
  unsigned char* out = nullptr;
  unsigned long size = 0;
  const bool ok = compress(*calls_, rgba, width, height, quality, row.data(), &out, &size, errors);
  std::optional<std::vector<uint8_t>> bytes;
  if (ok) {
    bytes.emplace(out, out + size);
  } else {
    error = errors.message;
  }
  std::free(out);  // jpeg_mem_dest's buffer is malloc'ed and left to the caller
  return bytes;
}

}  // namespace zentrip
