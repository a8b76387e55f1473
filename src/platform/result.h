// How every platform service answers: a value, or the system error number
// that kept it from being made. One shape for every call, so the core never
// reads a failure from a side channel after the fact.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

namespace kova::platform {

// A system error number: GetLastError's code on Windows, errno on POSIX
// (platform/errors.h names the ones callers tell apart).
struct Error {
  uint32_t code = 0;
};

template <typename T>
class Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: a value converts implicitly
  Result(Error e) : error_(e.code) {}            // NOLINT: so does an error

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  const T& operator*() const& { return *value_; }
  T& operator*() & { return *value_; }
  T&& operator*() && { return std::move(*value_); }
  const T* operator->() const { return &*value_; }
  T* operator->() { return &*value_; }
  const T& value() const& { return *value_; }
  T value_or(T fallback) const& { return value_ ? *value_ : std::move(fallback); }
  // 0 on success.
  uint32_t error() const { return error_; }

 private:
  std::optional<T> value_;
  uint32_t error_ = 0;
};

// A call that gives nothing back but may fail.
struct Done {};
using Status = Result<Done>;
inline Status ok_status() { return Done{}; }

}  // namespace kova::platform
