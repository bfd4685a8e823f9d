/*
 * Turns the parser's command tree into completion scripts for bash, zsh, fish and PowerShell.
 * CompletionTree copies the CLI::App tree into CompletionNode values, and the four writers read
 * only that copy. The scripts share one method: start from the program's name, append a typed word
 * whenever "path word" is a known command, and let the resulting path choose what to offer. Path
 * strings such as "zelk completion bash" are therefore the keys that tie the generated tables
 * together.
 */
#include "cli/completion_scripts.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <functional>

#include "cli/offered_values.hpp"

namespace zelk::cli {
namespace {

// Copies `app` and, by recursion, its subcommands. `path` starts with the root's name, so bash
// below "zelk completion" gets "zelk completion bash".
CompletionNode nodeOf(const CLI::App& app, const std::string& path) {
  CompletionNode node{.Path = path, .Description = app.get_description()};
  // The command's path below the root: "runs", "completion bash".
  const std::string command = app.get_parent() == nullptr ? "" : path.substr(path.find(' ') + 1);
  for (const CLI::Option* option :
       app.get_options([](const CLI::Option* o) { return o->nonpositional(); })) {
    // Only the first long and first short name are kept, without dashes; a missing one becomes an
    // empty string. A plain flag expects no values, so its minimum is 0 and TakesValue is false.
    CompletionFlag flag{
        .Long = option->get_lnames().empty() ? "" : option->get_lnames().front(),
        .Short = option->get_snames().empty() ? "" : option->get_snames().front(),
        .Description = option->get_description(),
        .TakesValue = option->get_expected_min() > 0,
    };
    if (const auto offered = ValuesOffered(command, flag.Long)) {
      flag.Values = offered->Words;
      flag.CommaList = offered->CommaList;
      // --json takes its list only when one follows; the shells offer it all the same.
      flag.TakesValue = true;
    }
    node.Flags.push_back(std::move(flag));
  }
  // Sorting makes the script independent of the order in which flags were registered. A flag
  // without a long name sorts by its short one.
  std::ranges::sort(node.Flags, {}, [](const CompletionFlag& f) { return f.Long + f.Short; });
  // The accept-all filter matters: without an argument, CLI11 returns just the subcommands parsed
  // from the current command line.
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; })) {
    node.Children.push_back(nodeOf(*sub, path + " " + sub->get_name()));
  }
  std::ranges::sort(node.Children, {}, &CompletionNode::Path);
  return node;
}

// Visits a node before its children, so the root comes first.
void forEachNode(const CompletionNode& node, const std::function<void(const CompletionNode&)>& f) {
  f(node);
  for (const CompletionNode& child : node.Children) forEachNode(child, f);
}

// Everything that can be typed at this node: subcommands, argument words, flags.
std::vector<CompletionWord> candidates(const CompletionNode& node) {
  std::vector<CompletionWord> words;
  for (const CompletionNode& child : node.Children) {
    words.push_back({child.Path.substr(child.Path.rfind(' ') + 1), child.Description});
  }
  words.insert(words.end(), node.Arguments.begin(), node.Arguments.end());
  for (const CompletionFlag& flag : node.Flags) {
    if (!flag.Short.empty()) words.push_back({"-" + flag.Short, flag.Description});
    if (!flag.Long.empty()) words.push_back({"--" + flag.Long, flag.Description});
  }
  return words;
}

// "path word" for every command below the root, the strings the scripts match the typed
// words against to find where the cursor is.
std::vector<std::string> commandPaths(const CompletionNode& root) {
  std::vector<std::string> paths;
  forEachNode(root, [&](const CompletionNode& node) {
    // Nodes are passed by reference, so comparing addresses recognises the root. It is skipped
    // because the scripts start with its path already set.
    if (&node != &root) paths.push_back(node.Path);
  });
  return paths;
}

// "path --flag" for every flag that takes a value: after it the user types a value.
std::vector<std::string> valueFlagPaths(const CompletionNode& root) {
  std::vector<std::string> paths;
  forEachNode(root, [&](const CompletionNode& node) {
    for (const CompletionFlag& flag : node.Flags) {
      if (!flag.TakesValue) continue;
      if (!flag.Long.empty()) paths.push_back(node.Path + " --" + flag.Long);
      if (!flag.Short.empty()) paths.push_back(node.Path + " -" + flag.Short);
    }
  });
  return paths;
}

// Calls `f` with "path --flag" and the flag, for every flag that offers values. The scripts
// test these before the other value flags, so the first match is the right one.
void forEachOfferingFlag(const CompletionNode& root,
                         const std::function<void(const std::string&, const CompletionFlag&)>& f) {
  forEachNode(root, [&](const CompletionNode& node) {
    for (const CompletionFlag& flag : node.Flags) {
      if (!flag.Values.empty()) f(node.Path + " --" + flag.Long, flag);
    }
  });
}

// Applies `quote` to each part and puts `separator` between the results; std::identity leaves
// parts as they are. An empty list gives an empty string.
std::string join(const std::vector<std::string>& parts, std::string_view separator,
                 const std::function<std::string(const std::string&)>& quote) {
  std::string out;
  for (const std::string& part : parts) {
    if (!out.empty()) out += separator;
    out += quote(part);
  }
  return out;
}

// A text in POSIX single quotes ('it'\''s').
std::string singleQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// A text in fish single quotes, where a backslash escapes both the quote and itself: it's becomes
// 'it\'s'.
std::string fishQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}

// A text in PowerShell double quotes: backtick escapes the characters that are special there.
std::string powerShellQuoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '`' || c == '$' || c == '"') out += '`';
    out += c;
  }
  return out + "\"";
}

std::string functionName(const CompletionNode& root) { return "_" + root.Path + "_completions"; }

// After a flag that takes a value: its offered words (after the last comma of a list), or
// nothing at all for a free value.
std::string bashValueCompletion(const CompletionNode& root) {
  const auto quoted = [](const std::string& s) { return "\"" + s + "\""; };
  std::string cases;
  // The words form one space-separated string, which compgen -W splits again. For --period of
  // "zelk runs" with words a and b, the line is "zelk runs --period") values='a b' ;; and a comma
  // list adds list=1.
  forEachOfferingFlag(root, [&](const std::string& path, const CompletionFlag& flag) {
    cases += fmt::format("        {}) values={}{} ;;\n", quoted(path),
                         singleQuoted(join(flag.Values, " ", std::identity{})),
                         flag.CommaList ? "; list=1" : "");
  });
  // This list repeats the offering flags, so it has to follow their cases. Returning with an empty
  // COMPREPLY keeps subcommands and flags from being offered where a free value belongs.
  if (const std::vector<std::string> free = valueFlagPaths(root); !free.empty()) {
    cases += fmt::format("        {}) COMPREPLY=(); return 0 ;;\n", join(free, "|", quoted));
  }
  if (cases.empty()) return "";
  // This text is joined, not used as a format string, so its braces are single, unlike those in
  // BashCompletion. In a comma list only the part after the last comma is matched: for "a,bu" the
  // script sets last to "bu" and prefix to "a,", and -P puts the prefix back, so build is offered
  // as "a,build".
  return R"sh(    local values="" list=""
    case "${path} ${prev}" in
)sh" + cases +
         R"sh(    esac
    if [[ -n "${values}" ]]; then
        local last="${cur}" prefix=""
        if [[ -n "${list}" ]]; then
            last="${cur##*,}"
            prefix="${cur%"${last}"}"
        fi
        COMPREPLY=()
        mapfile -t COMPREPLY < <(compgen -P "${prefix}" -W "${values}" -- "${last}")
        return 0
    fi
)sh";
}

std::string zshValueCompletion(const CompletionNode& root) {
  const auto quoted = [](const std::string& s) { return "\"" + s + "\""; };
  std::string cases;
  // _values takes a description, here the flag's long name, and then the words as separate
  // arguments, hence the quoting of each one. With -s , it completes several words joined by
  // commas.
  forEachOfferingFlag(root, [&](const std::string& path, const CompletionFlag& flag) {
    cases += fmt::format("    ({}) _values {}{} {}; return ;;\n", quoted(path),
                         flag.CommaList ? "-s , " : "", singleQuoted(flag.Long),
                         join(flag.Values, " ", singleQuoted));
  });
  if (const std::vector<std::string> free = valueFlagPaths(root); !free.empty()) {
    cases += fmt::format("    ({}) _message 'value'; return ;;\n", join(free, "|", quoted));
  }
  if (cases.empty()) return "";
  return "  case \"${cmdpath} ${words[CURRENT-1]}\" in\n" + cases + "  esac\n";
}

}  // namespace

CompletionNode CompletionTree(const CLI::App& root) {
  CompletionNode tree = nodeOf(root, root.get_name());
  // The arguments of help are the names of the top-level commands, help among them; deeper ones
  // such as "completion bash" are not included. Without a help command the tree stays unchanged.
  std::vector<CompletionWord> commands;
  for (const CompletionNode& child : tree.Children) {
    commands.push_back({child.Path.substr(child.Path.rfind(' ') + 1), child.Description});
  }
  for (CompletionNode& child : tree.Children) {
    if (child.Path == tree.Path + " help") child.Arguments = commands;
  }
  return tree;
}

std::string BashCompletion(const CompletionNode& root) {
  const auto quoted = [](const std::string& s) { return "\"" + s + "\""; };
  std::string cases;
  forEachNode(root, [&](const CompletionNode& node) {
    std::vector<std::string> words;
    for (const CompletionWord& word : candidates(node)) words.push_back(word.Word);
    cases += fmt::format("        {}) words={} ;;\n", quoted(node.Path),
                         singleQuoted(join(words, " ", std::identity{})));
  });
  // Doubled braces come out of fmt as single ones. The loop stops before COMP_CWORD, leaving out
  // the word being typed. After "zelk runs --period 7", runs extends the path to "zelk runs",
  // while --period and 7 match no command path and leave it alone. The value step stands before
  // the word table because it returns early after a value flag.
  return fmt::format(
      R"sh(# bash completion for {0}. Load it with: source <({0} completion bash)
{1}() {{
    local cur="${{COMP_WORDS[COMP_CWORD]}}"
    local prev=""
    (( COMP_CWORD > 0 )) && prev="${{COMP_WORDS[COMP_CWORD-1]}}"
    local path="{0}" word i words=""
    for (( i = 1; i < COMP_CWORD; i++ )); do
        word="${{COMP_WORDS[i]}}"
        case "${{path}} ${{word}}" in
            {2}) path="${{path}} ${{word}}" ;;
        esac
    done
{3}    case "${{path}}" in
{4}    esac
    COMPREPLY=()
    mapfile -t COMPREPLY < <(compgen -W "${{words}}" -- "${{cur}}")
}}
complete -F {1} {0}
)sh",
      root.Path, functionName(root), join(commandPaths(root), "|", quoted),
      bashValueCompletion(root), cases);
}

std::string ZshCompletion(const CompletionNode& root) {
  const auto quoted = [](const std::string& s) { return "\"" + s + "\""; };
  std::string cases;
  forEachNode(root, [&](const CompletionNode& node) {
    std::vector<std::string> items;
    for (const CompletionWord& word : candidates(node)) {
      std::string name = word.Word;
      // _describe splits an item at its first unescaped colon, so colons in the name need a
      // backslash. Inserting it moves the colon to at + 1, and searching from at + 2 avoids
      // finding it again: a:b:c becomes a\:b:c, then a\:b\:c.
      for (std::size_t at = name.find(':'); at != name.npos; at = name.find(':', at + 2)) {
        name.insert(at, "\\");
      }
      items.push_back(singleQuoted(name + ":" + word.Description));
    }
    cases += fmt::format("    ({}) candidates=({}) ;;\n", quoted(node.Path),
                         join(items, " ", std::identity{}));
  });
  // zsh ties the name path to PATH, so the script keeps its state in cmdpath. Its words array
  // counts from 1 and holds the program there, so the loop starts at 2. The last block serves both
  // ways of loading: autoloaded, the file calls the function at once; sourced, it registers it
  // with compdef. #compdef has to stay on the first line, where compinit looks for it.
  return fmt::format(
      R"sh(#compdef {0}
# zsh completion for {0}. Load it with: source <({0} completion zsh)
{1}() {{
  local cmdpath="{0}" word i
  local -a candidates
  for (( i = 2; i < CURRENT; i++ )); do
    word="${{words[i]}}"
    case "${{cmdpath}} ${{word}}" in
      ({2}) cmdpath="${{cmdpath}} ${{word}}" ;;
    esac
  done
{3}  case "${{cmdpath}}" in
{4}  esac
  _describe -t commands '{0}' candidates
}}
if [[ "${{zsh_eval_context[-1]}}" == loadautofunc ]]; then
  {1} "$@"
else
  compdef {1} {0}
fi
)sh",
      root.Path, functionName(root), join(commandPaths(root), "|", quoted),
      zshValueCompletion(root), cases);
}

std::string FishCompletion(const CompletionNode& root) {
  const std::string helper = "__" + root.Path + "_command_path";
  const std::string listHelper = "__" + root.Path + "_list_values";
  std::string lines;
  forEachNode(root, [&](const CompletionNode& node) {
    // An entry applies only while the helper prints this node's path. The path is quoted once for
    // the test command, and the whole condition again for complete, which runs it at completion
    // time.
    const std::string condition =
        fishQuoted(fmt::format("test ({}) = {}", helper, singleQuoted(node.Path)));
    for (const CompletionNode& child : node.Children) {
      lines += fmt::format("complete -c {} -n {} -a {} -d {}\n", root.Path, condition,
                           fishQuoted(child.Path.substr(child.Path.rfind(' ') + 1)),
                           fishQuoted(child.Description));
    }
    for (const CompletionWord& word : node.Arguments) {
      lines += fmt::format("complete -c {} -n {} -a {} -d {}\n", root.Path, condition,
                           fishQuoted(word.Word), fishQuoted(word.Description));
    }
    for (const CompletionFlag& flag : node.Flags) {
      std::string names;
      if (!flag.Short.empty()) names += " -s " + flag.Short;
      if (!flag.Long.empty()) names += " -l " + flag.Long;
      std::string values;
      if (!flag.Values.empty()) {
        const std::string words = join(flag.Values, " ", std::identity{});
        // A parenthesised command in -a runs at completion time, which lets the list helper see
        // the text typed so far; plain words are split at spaces.
        values = " -a " + fishQuoted(flag.CommaList ? "(" + listHelper + " " + words + ")" : words);
      }
      // -x: a value is required and file names are no value of a flag with known words.
      const char* valueKind = !flag.TakesValue ? "" : flag.Values.empty() ? " -r" : " -x";
      lines += fmt::format("complete -c {} -n {}{}{}{} -d {}\n", root.Path, condition, names,
                           valueKind, values, fishQuoted(flag.Description));
    }
  });
  std::vector<std::string> cases;
  // A fish case takes its patterns as separate arguments, so they are joined with spaces, not with
  // | as in bash and zsh.
  for (const std::string& path : commandPaths(root)) cases.push_back(fishQuoted(path));
  // Both helpers are defined ahead of the complete lines that use them. The first drops the
  // program's name from the typed words and walks the rest. The second strips the text after the
  // last comma, so "a,bu" leaves "a,", and $prefix$argv puts that before the words given.
  return fmt::format(
      R"sh(# fish completion for {0}. Load it with: {0} completion fish | source
function {1}
    set -l typed (commandline -opc)
    set -e typed[1]
    set -l path {0}
    for word in $typed
        switch "$path $word"
            case {2}
                set path "$path $word"
        end
    end
    echo $path
end
# The words given, each after the part of a comma list already typed.
function {4}
    set -l prefix (string replace -r '[^,]*$' '' -- (commandline -ct))
    printf '%s\n' $prefix$argv
end
complete -c {0} -f
{3})sh",
      root.Path, helper, join(cases, " ", std::identity{}), lines, listHelper);
}

std::string PowerShellCompletion(const CompletionNode& root) {
  std::string table;
  forEachNode(root, [&](const CompletionNode& node) {
    std::vector<std::string> items;
    for (const CompletionWord& word : candidates(node)) {
      // A tab separates the word from its description; the script splits into two parts at most,
      // so later tabs stay in the description.
      items.push_back(powerShellQuoted(word.Word + "\t" + word.Description));
    }
    table += fmt::format("        {} = @({})\n", powerShellQuoted(node.Path),
                         join(items, ", ", std::identity{}));
  });
  std::string values;
  std::vector<std::string> lists;
  forEachOfferingFlag(root, [&](const std::string& path, const CompletionFlag& flag) {
    values += fmt::format("        {} = @({})\n", powerShellQuoted(path),
                          join(flag.Values, ", ", powerShellQuoted));
    if (flag.CommaList) lists.push_back(path);
  });
  // The walk stops at the element that ends at or after the cursor, which is the one being typed.
  // In a comma list, LastIndexOf gives 1 for "a,bu", so the comparison starts at 2 with "bu" and
  // the prefix is "a,"; without a comma it gives -1, so the start is 0 and the prefix is empty.
  return fmt::format(
      R"ps(# PowerShell completion for {0}. Load it with: {0} completion powershell | Out-String | Invoke-Expression
Register-ArgumentCompleter -Native -CommandName '{0}' -ScriptBlock {{
    param($wordToComplete, $commandAst, $cursorPosition)
    $paths = @({1})
    $candidates = @{{
{2}    }}
    $values = @{{
{3}    }}
    $lists = @({4})
    $path = '{0}'
    $previous = ''
    foreach ($element in ($commandAst.CommandElements | Select-Object -Skip 1)) {{
        if ($element.Extent.EndOffset -ge $cursorPosition) {{ break }}
        $next = "$path $($element.ToString())"
        if ($paths -contains $next) {{ $path = $next }}
        $previous = $element.ToString()
    }}
    $flag = "$path $previous"
    if ($values.ContainsKey($flag)) {{
        # In a comma list, complete the last word and keep what comes before it.
        $at = if ($lists -contains $flag) {{ $wordToComplete.LastIndexOf(',') + 1 }} else {{ 0 }}
        $prefix = $wordToComplete.Substring(0, $at)
        foreach ($word in $values[$flag]) {{
            if ($word.StartsWith($wordToComplete.Substring($at))) {{
                [System.Management.Automation.CompletionResult]::new("$prefix$word", $word, 'ParameterValue', $word)
            }}
        }}
        return
    }}
    foreach ($candidate in $candidates[$path]) {{
        $word, $tip = $candidate -split "`t", 2
        if ($word.StartsWith($wordToComplete)) {{
            [System.Management.Automation.CompletionResult]::new($word, $word, 'ParameterValue', $tip)
        }}
    }}
}}
)ps",
      root.Path, join(commandPaths(root), ", ", powerShellQuoted), table, values,
      join(lists, ", ", powerShellQuoted));
}

}  // namespace zelk::cli
