/*
 * Checks when a Text owns its characters and when it only points at someone else's. Making one
 * from a string copies, Borrow points into the source, and Owned turns a borrowed text into an
 * independent one. Data addresses tell the two apart where the contents are equal. The last test
 * applies the same rule to a whole run, whose texts and jobs start out in a response body.
 */
#include "domain/text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "domain/run.hpp"

namespace zelk::domain {
namespace {

TEST(Text, MadeFromAStringOwnsACopy) {
  std::string source = "acme/web";
  const Text text = source;
  source[0] = 'X';
  EXPECT_EQ(text, "acme/web");
  EXPECT_NE(text.data(), source.data());
  EXPECT_FALSE(text.Borrowed());
}

TEST(Text, BorrowedPointsAtItsSourceAndSoDoCopiesOfIt) {
  const std::string body = R"({"id":"42"})";
  // In the body the characters 42 start at offset 7, after {"id":" and run for two characters.
  const Text borrowed = Text::Borrow(std::string_view(body).substr(7, 2));
  EXPECT_TRUE(borrowed.Borrowed());
  EXPECT_EQ(borrowed, "42");
  EXPECT_EQ(borrowed.data(), body.data() + 7);
  // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the copy is what is tested
  const Text copy = borrowed;
  EXPECT_EQ(copy.data(), borrowed.data());

  const Text owned = borrowed.Owned();
  EXPECT_FALSE(owned.Borrowed());
  EXPECT_NE(owned.data(), borrowed.data());
  EXPECT_EQ(owned, borrowed);
}

TEST(Text, CopiesOfAnOwnedTextAreIndependent) {
  // A hundred characters are too long for the inline buffer of the common std::string
  // implementations, so this exercises heap storage.
  Text original = std::string(100, 'a');
  Text copy = original;
  EXPECT_NE(copy.data(), original.data());
  original = "b";
  EXPECT_EQ(copy, std::string(100, 'a'));
  Text moved = std::move(copy);
  EXPECT_EQ(moved.size(), 100u);
  EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): moved-from is empty
  // Self-assignment keeps the text; through a reference, which clang would otherwise refuse
  // as a plain `moved = moved`.
  const Text& self = moved;
  moved = self;
  EXPECT_EQ(moved, std::string(100, 'a'));
}

TEST(Text, ComparesAndConvertsLikeAStringView) {
  const Text text = "main";
  const std::string_view view = text;
  EXPECT_EQ(view, "main");
  EXPECT_EQ(text, std::string("main"));
  EXPECT_LT(text, Text("next"));
  EXPECT_EQ(text.find("in"), 2u);
  EXPECT_EQ(text.String(), "main");
  EXPECT_TRUE(Text().empty());
  EXPECT_EQ(Text(), "");
}

TEST(OwnedCopy, KeepsEveryFieldAndNoResponse) {
  const std::string body = "github acme/web 7 build main deploy";
  // Offsets count from the start of body: part(7, 8) is acme/web and part(24, 4) is main. The body
  // must outlive the run, which points into it.
  const auto part = [&](std::size_t at, std::size_t size) {
    return Text::Borrow(std::string_view(body).substr(at, size));
  };
  PipelineRun run;
  run.Provider = part(0, 6);
  run.Repository = part(7, 8);
  run.ID = part(16, 1);
  run.Pipeline = part(18, 5);
  run.Branch = part(24, 4);
  run.Trigger = part(29, 6);
  run.Status = part(18, 5);
  // Jobs as the decoder leaves them, pointing into the body.
  const auto response = std::make_shared<RecordArena>();
  response->ReadFrom(body);
  JobList::Packing(run.Jobs, response).emplace_back() = {
      .Name = response->Place(part(18, 5)).value(), .Status = response->Place("success").value()};
  response->Seal();
  // A non-null handle, so that the null in the copy shows it was dropped. The copy still equals
  // the run, so equality doesn't depend on this handle.
  run.Storage.Bytes = std::make_shared<int>(1);

  const PipelineRun copy = OwnedCopy(run);
  EXPECT_EQ(copy, run);
  EXPECT_EQ(copy.Storage.Bytes, nullptr);
  for (const Text* text :
       {&copy.Provider, &copy.Repository, &copy.ID, &copy.Pipeline, &copy.Branch, &copy.Trigger}) {
    EXPECT_FALSE(text->Borrowed()) << *text;
  }
  // A job's texts are the list's own: they point into no response.
  const Text jobName = copy.Jobs.at(0).Name;
  // Compares addresses with the body's range, because equal characters wouldn't show where the
  // text is stored.
  EXPECT_FALSE(jobName.data() >= body.data() && jobName.data() < body.data() + body.size());
}

}  // namespace
}  // namespace zelk::domain
