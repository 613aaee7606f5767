// The framework's result type: a value or an Error that carries a kind, a fixed message and the cause.
// Parsers and readers return it where a failure goes back to the caller instead of being logged here.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace zentrip {

enum class ErrorKind {
  Argument,
  Io,
  EndOfStream,
  FileNotFound,
  DirectoryNotFound,
  ObjectDisposed,
  NotSupported,
  ZipArchive,
};

constexpr std::string_view error_kind_name(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::Argument:
      return "argument";
    case ErrorKind::Io:
      return "io";
    case ErrorKind::EndOfStream:
      return "end of stream";
    case ErrorKind::FileNotFound:
      return "file not found";
    case ErrorKind::DirectoryNotFound:
      return "directory not found";
    case ErrorKind::ObjectDisposed:
      return "object disposed";
    case ErrorKind::NotSupported:
      return "not supported";
    case ErrorKind::ZipArchive:
      return "zip archive";
  }
  return "unknown";
}

struct Error {
  ErrorKind kind = ErrorKind::Io;
  std::string message;
  std::shared_ptr<const Error> inner;

  // The message followed by each wrapped cause: "CDCorrupt <- Unable to read beyond the end of the stream".
  std::string describe() const {
    std::string text = message;
    for (const Error* cause = inner.get(); cause != nullptr; cause = cause->inner.get()) {
      text += " <- ";
      text += cause->message;
    }
    return text;
  }
};

inline Error make_error(ErrorKind kind, std::string message) { return Error{kind, std::move(message), nullptr}; }

inline Error wrap_error(ErrorKind kind, std::string message, Error inner) {
  return Error{kind, std::move(message), std::make_shared<const Error>(std::move(inner))};
}

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}      // NOLINT: implicit on purpose
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}  // NOLINT: implicit on purpose

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // Asking for the value of a failure (or the error of a success) is a programmer error: it throws.
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  const Error& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)) {}  // NOLINT: implicit on purpose

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  const Error& error() const { return error_.value(); }

 private:
  std::optional<Error> error_;
};

}  // namespace zentrip
