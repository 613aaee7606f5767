// The compliance replies' reading rules and the request envelope, as tables of cases.
#include "compliance/reply_reader.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "compliance/common_config.h"
#include "compliance/request_envelope.h"
#include "framework/prefs/base64.h"

namespace zentrip::aak {
namespace {

// Builds reply bodies in the form decode_reply takes, from any bytes, including ones that are not
// valid UTF-8.
std::string b64(const std::string& text) {
  return encode_base64(std::as_bytes(std::span<const char>(text.data(), text.size())));
}

nlohmann::json obj(const char* text) { return nlohmann::json::parse(text); }

TEST(ComplianceReplyReader, NumbersAndBooleansByJsonType) {
  struct Case {
    const char* json;
    bool isok;
    int32_t accountType, age;
    int64_t srvTime;
  };
  // Types are strict: the text "30" or a 1 for a boolean counts as absent. Fractions round to the
  // nearest whole number and halves go to the even one, so 17.5 gives 18, 16.5 gives 16 and -1.5
  // gives -2. A number outside the field's range becomes 0 and is not clamped, as 2147483648
  // shows.
  const Case cases[] = {
      {R"({})", false, 0, 0, 0},
      {R"({"isok":true,"accountType":4,"age":30,"saveTimeStamp":1798806600})", true, 4, 30, 1798806600},
      {R"({"isok":"true","accountType":"4","age":"30","saveTimeStamp":"1"})", false, 0, 0, 0},
      {R"({"isok":1,"age":17.5})", false, 0, 18, 0},
      {R"({"age":16.5,"accountType":2.5,"saveTimeStamp":-0.5})", false, 2, 16, 0},
      {R"({"age":-1.5,"accountType":3.4999})", false, 3, -2, 0},
      {R"({"age":2147483647,"accountType":2147483648})", false, 0, 2147483647, 0},
      {R"({"age":-2147483648,"accountType":-2147483649})", false, 0, -2147483648, 0},
      {R"({"age":1e300,"accountType":99999999999999999999,"saveTimeStamp":1e30})", false, 0, 0, 0},
      {R"({"saveTimeStamp":9223372036854775807})", false, 0, 0, INT64_MAX},
      {R"({"saveTimeStamp":9223372036854775808})", false, 0, 0, 0},
      {R"({"saveTimeStamp":9.3e18,"age":null,"isok":null})", false, 0, 0, 0},
      {R"({"age":[18],"accountType":{"v":4},"isok":false})", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const LoginResponseData r = read_login(obj(c.json), "sent-token");
    // None of these replies has a token; the result carries the one passed in by the caller.
    EXPECT_EQ(r.token, "sent-token");
    EXPECT_EQ(r.isok, c.isok);
    EXPECT_EQ(r.accountType, c.accountType);
    EXPECT_EQ(r.age, c.age);
    EXPECT_EQ(r.srvTime, c.srvTime);
  }
}

TEST(ComplianceReplyReader, TextsTakeTextFormsAreUnescapedTwiceAndKeptPlain) {
  const std::string long_text(1200, 'a');
  // Each of these characters takes three bytes, so the 3000 bytes expected below are 1000
  // characters: the limit counts characters and never splits one.
  std::string long_cjk;
  for (int i = 0; i < 1005; ++i) long_cjk += "字";
  struct Case {
    std::string json;
    std::optional<std::string> msg;
  };
  // The JSON parser undoes one level of escapes and the reader a second, so eight backslashes in
  // the source become four and then two. Control characters are dropped except the line break.
  // Other JSON types turn into their JSON text, while null and a missing field give no value.
  const Case cases[] = {
      {R"({})", std::nullopt},
      {R"({"msg":null})", std::nullopt},
      {R"({"msg":"line\\nbreak"})", "line\nbreak"},
      // The replacements run in order, so an escaped backslash before an n still makes a line break.
      {R"({"msg":"q\\\"uote and \\\\n stays"})", "q\"uote and \\\n stays"},
      {R"({"msg":"\\\\\\\\"})", "\\\\"},
      {R"({"msg":5})", "5"},
      {R"({"msg":true})", "true"},
      {R"({"msg":{"a":[1,"b"]}})", R"({"a":[1,"b"]})"},
      {R"({"msg":"bell\u0007 tab\t cr\r del\u007f"})", "bell tab cr del"},
      {R"({"msg":"real\nbreak"})", "real\nbreak"},
      {R"({"msg":")" + long_text + "\"}", std::string(1000, 'a')},
      {R"({"msg":")" + long_cjk + "\"}", long_cjk.substr(0, 3000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json.substr(0, 60));
    EXPECT_EQ(read_text(nlohmann::json::parse(c.json), "msg"), c.msg);
  }
}

TEST(ComplianceReplyReader, RegistrationResultAndMessageTable) {
  const RegisterResponseData r = read_register(
      obj(R"({"isok":true,"accountType":3,"token":"t0","age":17,"msg":"m","restrictType":2,"remainTime":5,)"
          R"("saveTimeStamp":7,"Message":{"mentionMessage":"","unidentifyMessage":"u\\nv","mentionTitle":"T",)"
          R"("strictLimitMessage":12,"other":"x","denyLoginMessage":null}})"));
  EXPECT_EQ(r.isok, true);
  EXPECT_EQ(r.accountType, 3);
  // Unlike at login, the token here is read from the reply itself.
  EXPECT_EQ(r.token, "t0");
  EXPECT_EQ(r.age, 17);
  EXPECT_EQ(r.msg, "m");
  EXPECT_EQ(r.restrictType, 2);
  EXPECT_EQ(r.remainTime, 5);
  EXPECT_EQ(r.srvTime, 7);
  const MessageTable table = read_message_table(
      obj(R"({"Message":{"mentionMessage":"","unidentifyMessage":"u\\nv","mentionTitle":"T","strictLimitMessage":12,)"
          R"("other":"x","denyLoginMessage":null}})"));
  // Five of the entries show the filter: an empty text, a null, a title and an unknown name are
  // dropped, while the number 12 is kept as text.
  EXPECT_EQ(table, (MessageTable{{"unidentifyMessage", "u\nv"}, {"strictLimitMessage", "12"}}));
  EXPECT_TRUE(read_message_table(obj(R"({"Message":"not an object"})")).empty());

  // Titles never come from the server: the table drops them before the texts are updated.
  CommonConfig config;
  // Taken before the update, so the check below shows that an empty text from the server leaves
  // the current one in place.
  const std::string mention = config.getMentionMessage();
  config.updateFromMaps(read_message_table(obj(R"({"Message":{"mentionTitle":"T","mentionMessage":""}})")));
  EXPECT_EQ(config.getMentionTitle(), "温馨提示");
  EXPECT_EQ(config.getMentionMessage(), mention);
  config.updateFromMaps(table);
  EXPECT_EQ(config.getUnidentifyMessage(), "u\nv");
  EXPECT_EQ(config.getStrictLimitMessage(), "12");
}

TEST(ComplianceReplyReader, DecodingProblemsCarryKindAndOffset) {
  using P = DecodedReply::Problem;
  struct Case {
    std::string body;
    P problem;
    std::size_t offset;  // one past the byte where the JSON reader stopped
  };
  // The offset counts from one: the cut-off object has 12 bytes and stops at 13, and an empty
  // body, valid base64 for nothing, stops at 1. A number too large for a double is reported with
  // no position. Even a trailing line break makes the base64 invalid.
  const Case cases[] = {
      {b64(R"({"isok":true})"), P::None, 0},
      {"this is not base64!", P::NotBase64, 0},
      {b64(R"({"isok":true})") + "\n", P::NotBase64, 0},
      {"", P::NotJson, 1},
      {b64(R"({"isok": tru)"), P::NotJson, 13},
      {b64("{\"msg\":\"\xC3\x28\"}"), P::NotJson, 10},
      {b64("[1,2,3]"), P::NotObject, 0},
      {b64("\"text\""), P::NotObject, 0},
      {b64("{} {}"), P::NotJson, 4},
      {b64(R"({"age":1e999})"), P::NotJson, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const DecodedReply r = decode_reply(c.body);
    EXPECT_EQ(r.problem, c.problem);
    EXPECT_EQ(r.offset, c.offset);
    // The object is filled in only when there was no problem, so callers must check the problem
    // first.
    EXPECT_EQ(r.object.is_object(), c.problem == P::None);
  }
}

TEST(ComplianceRequestEnvelope, CompactObjectInPercentEncodedBase64) {
  // Fields keep the order they are given in, with a space after each colon and none after a comma.
  EXPECT_EQ(request_json({{"state", "login"}, {"token", "abc"}, {"bundleId", "com.abc.def"}}),
            R"({"state": "login","token": "abc","bundleId": "com.abc.def"})");
  // Quotes, backslashes and control characters are escaped, while a slash and non-ASCII text pass
  // through as they are.
  EXPECT_EQ(request_json({{"realName", "名\"字\\\n\t\x01/"}}), "{\"realName\": \"名\\\"字\\\\\\n\\t\\u0001/\"}");
  EXPECT_EQ(request_json({}), "{}");
  // "?>?>" encodes to "Pz4/Pg==": every '+', '/' and '=' is escaped, letters are not.
  EXPECT_EQ(request_form("?>?>"), "params=Pz4%2FPg%3D%3D");
  // These two bytes encode to "+/8=", which brings all three escaped characters into one short
  // text.
  EXPECT_EQ(request_form("\xfb\xff"), "params=%2B%2F8%3D");
  // A space becomes %20, not a plus sign, and the percent sign itself is escaped too.
  EXPECT_EQ(percent_encode("aZ09-._~ %"), "aZ09-._~%20%25");
  std::string secret = "110105";
  wipe(secret);
  EXPECT_TRUE(secret.empty());
}

}  // namespace
}  // namespace zentrip::aak
