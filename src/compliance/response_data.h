// What the compliance server answers to a login and to a registration, and its message table.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace zentrip::aak {

// Server texts by key ("denyLoginMessage", "mentionMessage", ...).
using MessageTable = std::map<std::string, std::string>;

struct LoginResponseData {
  std::string token;
  bool isok = false;
  int32_t accountType = 0;
  int32_t age = 0;
  int32_t restrictType = 0;
  int32_t remainTime = 0;
  int64_t srvTime = 0;  // server time, Unix seconds

  LoginResponseData() = default;
  // The fixed results that the flow makes without asking the server.
  LoginResponseData(std::string token_, bool isok_, int32_t accountType_, int32_t age_, int32_t restrictType_)
      : token(std::move(token_)), isok(isok_), accountType(accountType_), age(age_), restrictType(restrictType_) {}
};

struct RegisterResponseData {
  bool isok = false;
  int32_t accountType = 0;
  std::string token;
  int32_t age = 0;
  std::string msg;
  int32_t restrictType = 0;
  int32_t remainTime = 0;
  int64_t srvTime = 0;

  static RegisterResponseData createErrorData(std::string msg) {
    RegisterResponseData r;
    r.msg = std::move(msg);
    return r;
  }
};

}  // namespace zentrip::aak
