/*
 * Switches a console's modes and code pages, keeping each original value in two places. The
 * closures pushed onto the undo hold their own copies, while a file-wide record serves
 * restoreUrgently, which runs on another thread and so finds the console and the count through
 * atomics. Both paths write the same originals back.
 */
#include "term/console_setup.hpp"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace zelk::term {
namespace {

using platform::ConsoleSetting;
namespace mode = platform::console_mode;

struct Change {
  ConsoleSetting Setting;
  std::uint32_t Value;
};

// The output first: a console without escape sequences is refused before its keyboard changes.
constexpr std::array kChanges{
    Change{ConsoleSetting::OutputMode,
           mode::kProcessedOutput | mode::kVirtualTerminalProcessing | mode::kNoNewlineAutoReturn},
    Change{ConsoleSetting::InputMode, mode::kWindowInput | mode::kExtendedFlags},
    Change{ConsoleSetting::InputCodePage, mode::kUtf8CodePage},
    Change{ConsoleSetting::OutputCodePage, mode::kUtf8CodePage},
};

// What the urgent undo puts back, where the console's event thread finds it.
struct Saved {
  std::atomic<platform::Console*> Console{nullptr};
  std::array<Change, kChanges.size()> Original{};
  std::atomic<int> Count{0};
};

Saved saved;

// Goes from the latest change back to the first, and only over those counted so far. A null
// console means there is nothing to restore.
void restoreUrgently() noexcept {
  platform::Console* console = saved.Console.load();
  if (console == nullptr) return;
  for (int index = saved.Count.load() - 1; index >= 0; --index) {
    const Change& original = saved.Original[static_cast<std::size_t>(index)];
    [[maybe_unused]] const auto ignored = console->Set(original.Setting, original.Value);
  }
}

}  // namespace

Result<> EnterLoopConsole(platform::Console& console, TerminalUndo& undo) {
  std::array<Change, kChanges.size()> originals{};
  for (std::size_t index = 0; index < kChanges.size(); ++index) {
    const auto value = console.Get(kChanges[index].Setting);
    if (!value) return Fail("reading console modes", value.error());
    originals[index] = Change{kChanges[index].Setting, *value};
  }

  // The console pointer is stored last: once it is non-null, restoreUrgently reads the originals
  // and the count, so both must be in place.
  saved.Original = originals;
  saved.Count = 0;
  saved.Console = &console;
  undo.Push([] { saved.Console = nullptr; }, UrgentUndo{.Restore = restoreUrgently});
  for (std::size_t index = 0; index < kChanges.size(); ++index) {
    const Change original = originals[index];
    undo.Push([&console, original] {
      [[maybe_unused]] const auto ignored = console.Set(original.Setting, original.Value);
      --saved.Count;
    });
    // Counted before the change, so an urgent restore arriving between the two covers this setting
    // too. If the change has not happened yet, the original is merely written over itself.
    ++saved.Count;
    if (auto set = console.Set(kChanges[index].Setting, kChanges[index].Value); !set) {
      if (kChanges[index].Setting == ConsoleSetting::OutputMode) {
        return Fail("this console does not understand escape sequences");
      }
      return Fail("setting console modes", set.error());
    }
  }
  return {};
}

}  // namespace zelk::term
