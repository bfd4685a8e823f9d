#include "platform/prefault.hpp"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <vector>

namespace zelk::platform {
namespace {

const std::size_t kPage = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));

// Prefaulting is a request for pages only: whatever the range already holds, in pages of its
// own or shared with bytes outside it, is left as it was, and so are the bytes on both sides.
TEST(PrefaultPages, LeavesWrittenAndUnwrittenBytesAsTheyWere) {
  constexpr std::size_t kPages = 6;
  void* mapped =
      mmap(nullptr, kPages * kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  auto* bytes = static_cast<unsigned char*>(mapped);
  // The first two pages and the last written, the pages between never touched.
  for (std::size_t i = 0; i < 2 * kPage; ++i) bytes[i] = static_cast<unsigned char>(i % 251 + 1);
  std::memset(bytes + (kPages - 1) * kPage, 0x5a, kPage);

  PrefaultPages(bytes + kPage + 100, (kPages - 2) * kPage);

  for (std::size_t i = 0; i < 2 * kPage; ++i) {
    ASSERT_EQ(bytes[i], i % 251 + 1) << "at byte " << i;
  }
  for (std::size_t i = 2 * kPage; i < (kPages - 1) * kPage; ++i) ASSERT_EQ(bytes[i], 0) << i;
  for (std::size_t i = (kPages - 1) * kPage; i < kPages * kPage; ++i) ASSERT_EQ(bytes[i], 0x5a);
  munmap(mapped, kPages * kPage);
}

// The pages wholly inside the range are given memory; the pages it only begins or ends in are
// not, since their other bytes may lie in memory of someone else's.
TEST(PrefaultPages, GivesMemoryToThePagesWhollyInsideTheRange) {
  constexpr std::size_t kPages = 6;
  void* mapped =
      mmap(nullptr, kPages * kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  if (madvise(mapped, kPage, MADV_POPULATE_WRITE) != 0 && errno == EINVAL) {
    munmap(mapped, kPages * kPage);
    GTEST_SKIP() << "this kernel has no MADV_POPULATE_WRITE";
  }
  munmap(mapped, kPages * kPage);
  mapped =
      mmap(nullptr, kPages * kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapped, MAP_FAILED);
  auto* bytes = static_cast<unsigned char*>(mapped);

  PrefaultPages(bytes + kPage + 100, 4 * kPage - 200);  // pages 2 and 3 whole, 1 and 4 in part

  std::vector<unsigned char> resident(kPages);
  ASSERT_EQ(mincore(mapped, kPages * kPage, resident.data()), 0);
  const std::vector<bool> want = {false, false, true, true, false, false};
  for (std::size_t page = 0; page < kPages; ++page) {
    EXPECT_EQ((resident[page] & 1) != 0, want[page]) << "page " << page;
  }
  munmap(mapped, kPages * kPage);
}

}  // namespace
}  // namespace zelk::platform
