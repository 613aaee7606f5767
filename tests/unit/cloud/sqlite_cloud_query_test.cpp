// The embedded store's finds: equality, descending order, limit, trimmed keys and own objects, over a
// small class whose update dates and owners the cases tell apart.
#include <gtest/gtest.h>

#include "unit/cloud/cloud_test_support.h"

namespace zentrip::cloudtest {
namespace {

using nlohmann::json;

// Runs finds against a freshly seeded embedded store and compares the ids, fields or errors that
// come back. Seven objects are laid out so that each differs from its neighbours in one respect
// that a query can test: rank, type of rank, update date, owner or class. The tests build their
// searches with query and adjust the result where a case needs another class or a list of keys.
// The last test looks at the query plan instead of the objects, because a slow search would still
// return the right ones.
class CloudQueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last two arguments are the update date and whether the object is this installation's
    // own; only B is.
    rig.set_seed({line("MainData", "A", {{"rank", 3}, {"name", "a"}}, 100, false),
                  line("MainData", "B", {{"rank", 3}, {"name", "b"}}, 300, true),
                  line("MainData", "C", {{"rank", 5}, {"name", "c"}}, 200, false),
                  line("MainData", "D", {{"rank", 3}, {"name", "d"}}, 200, false),
                  // Same update date as D, written later: the later write comes first.
                  line("MainData", "G", {{"rank", 3}, {"name", "g"}}, 200, false),
                  line("MainData", "E", {{"rank", "3"}, {"name", "e"}}, 400, false),
                  line("Other", "F", {{"rank", 3}, {"name", "f"}}, 500, false)});
    store = rig.make();
  }
  CloudRig rig;
  // Declared after the rig, so it is destroyed first, while the rig that made it still exists.
  std::unique_ptr<SqliteCloudStore> store;
};

// An eq of nullopt sets no condition and an empty order asks for none. The keys are left unset, so
// the objects come back with all their fields.
CloudQuery query(std::optional<std::pair<std::string, json>> eq, std::string order, int limit, bool own = false) {
  CloudQuery q;
  q.class_name = "MainData";
  q.equal_to = std::move(eq);
  q.order_descending = std::move(order);
  q.limit = limit;
  q.own_only = own;
  return q;
}

// For the versus query, rank 3 matches A, B, D and G; E holds the string "3" and F is in another
// class. Their dates 100, 300, 200 and 200 then give B, G, D, A, with G ahead of D as the later
// write.
TEST_F(CloudQueryTest, EqualityOrderAndLimitSelectTheRightObjectsInOrder) {
  struct Case {
    const char* what;
    CloudQuery q;
    std::vector<std::string> ids;
  } cases[] = {
      {"all, newest first", query(std::nullopt, "updateDate", 100), {"E", "B", "G", "D", "C", "A"}},
      {"the versus query", query({{"rank", 3}}, "updateDate", 20), {"B", "G", "D", "A"}},
      {"its limit", query({{"rank", 3}}, "updateDate", 2), {"B", "G"}},
      {"a string never equals a number", query({{"rank", "3"}}, "updateDate", 20), {"E"}},
      {"a field of the object", query({{"name", "c"}}, "updateDate", 20), {"C"}},
      {"no such value", query({{"rank", 9}}, "updateDate", 20), {}},
      {"own objects", query(std::nullopt, "updateDate", 20, true), {"B"}},
      {"own and a condition", query({{"rank", 5}}, "updateDate", 20, true), {}},
      {"limit 0", query(std::nullopt, "updateDate", 0), {}},
      {"past the most one find returns", query(std::nullopt, "updateDate", 10'000'000), {"E", "B", "G", "D", "C", "A"}},
      {"by a field, descending", query(std::nullopt, "name", 3), {"G", "E", "D"}},
      {"no order: as written", query({{"rank", 3}}, "", 20), {"A", "B", "D", "G"}},
  };
  for (const Case& c : cases) {
    const CloudFindResult r = find_all(*store, c.q);
    EXPECT_TRUE(r.ok) << c.what << ": " << r.error;
    EXPECT_EQ(ids_of(r), c.ids) << c.what;
  }
  // F has the newest date and rank 3, so it would have come first in the searches above if the
  // class were not part of the match.
  CloudQuery other = query({{"rank", 3}}, "updateDate", 20);
  other.class_name = "Other";
  EXPECT_EQ(ids_of(find_all(*store, other)), std::vector<std::string>{"F"});
}

// Names that are not plain identifiers and a boolean condition value must be refused with an
// error, not answered with an empty but successful find.
TEST_F(CloudQueryTest, BadQueriesFailWithAReasonAndReturnNothing) {
  struct Case {
    const char* what;
    CloudQuery q;
    const char* names;
  } cases[] = {
      {"class",
       [] {
         // query fixes the class to MainData, so this case changes it afterwards.
         CloudQuery q = query(std::nullopt, "updateDate", 20);
         q.class_name = "Main Data; DROP";
         return q;
       }(),
       "class"},
      {"condition field", query({{"rank') OR 1=1 --", 3}}, "updateDate", 20), "field"},
      {"condition value", query({{"rank", true}}, "updateDate", 20), "string or a number"},
      {"order field", query(std::nullopt, "name DESC", 20), "order"},
  };
  for (const Case& c : cases) {
    const CloudFindResult r = find_all(*store, c.q);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_TRUE(r.objects.empty()) << c.what;
    // The error has to name the part of the query that was refused, so a case cannot pass by
    // failing for another reason.
    EXPECT_NE(r.error.find(c.names), std::string::npos) << c.what << ": " << r.error;
  }
}

TEST_F(CloudQueryTest, KeysTrimTheFieldsAndTheUpdateDateComesBackAsStored) {
  CloudQuery q = query({{"name", "b"}}, "updateDate", 20);
  CloudFindResult r = find_all(*store, q);
  ASSERT_EQ(r.objects.size(), 1u);
  // Without keys the update date is added to the object's own fields, as the number it was seeded
  // with.
  EXPECT_EQ(r.objects[0].fields, (json{{"rank", 3}, {"name", "b"}, {"updateDate", 300}}));
  q.keys = {"name", "missing"};
  r = find_all(*store, q);
  ASSERT_EQ(r.objects.size(), 1u);
  // A key the object lacks is left out, not returned as null, and the update date is gone too
  // because the keys do not name it.
  EXPECT_EQ(r.objects[0].fields, (json{{"name", "b"}}));
  q.keys = {"updateDate"};
  EXPECT_EQ(find_all(*store, q).objects.at(0).fields, (json{{"updateDate", 300}}));
}

// The searches must cost the same in a class of a thousand or a million: each rides an index that
// already holds the order, with no sort of its own.
TEST_F(CloudQueryTest, TheVersusAndFieldSearchesRideAnIndexWithoutSorting) {
  const std::string versus = store->query_plan(query({{"rank", 12}}, "updateDate", 20));
  // Both class and rank must be matched inside the index; a plan that listed only class=? would
  // walk through the other ranks as well.
  EXPECT_NE(versus.find("objects_rank_date (class=? AND rank=?)"), std::string::npos) << versus;
  // SQLite's plan mentions a TEMP B-TREE when it has to sort the rows itself, which would mean
  // reading every match before the limit applies.
  EXPECT_EQ(versus.find("TEMP B-TREE"), std::string::npos) << versus;
  const std::string field = store->query_plan(query(std::nullopt, "updateDate", 2000));
  EXPECT_NE(field.find("objects_date (class=?)"), std::string::npos) << field;
  EXPECT_EQ(field.find("TEMP B-TREE"), std::string::npos) << field;
  // This search asks for no order, so only the choice of index is checked.
  const std::string own = store->query_plan(query(std::nullopt, "", 20, true));
  EXPECT_NE(own.find("objects_owner"), std::string::npos) << own;
}

}  // namespace
}  // namespace zentrip::cloudtest
