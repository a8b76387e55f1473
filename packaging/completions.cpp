// Writes the bash, zsh and fish completions of kova from the help screen's
// own lines (the table the manual page is checked against), so that the
// three cannot drift from the options the program has:
//   kova_completions FOLDER   writes FOLDER/kova, FOLDER/_kova, FOLDER/kova.fish
#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "control/screens.h"

namespace {

struct Option {
  std::string word;     // "-d2", "-?"
  std::string meaning;  // one line
};

std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    const size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

// The help screen writes a ditto mark (") for a word of the line above:
//   -e   Sort by extension.
//   -n    "   by name.
// Each mark takes the word at its place in the last line written out, a
// lone comma joins the word before it.
std::string expand_dittos(const std::string& meaning, const std::vector<std::string>& above) {
  std::vector<std::string> out;
  const std::vector<std::string> words = words_of(meaning);
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "\"") {
      std::string word = i < above.size() ? above[i] : "";
      while (!word.empty() && (word.back() == ',' || word.back() == '.')) word.pop_back();
      out.push_back(word);
    } else if (words[i] == "," && !out.empty()) {
      out.back() += ",";
    } else {
      out.push_back(words[i]);
    }
  }
  return joined(out);
}

// "-oN  Date/Time display: 0=Last Write, 1=Last Access, 2=File Created"
// gives -o0, -o1 and -o2, each with its own meaning.
bool expand_numbered(const Option& option, std::vector<Option>& options) {
  if (option.word.size() < 2 || option.word.back() != 'N') return false;
  const std::string stem = option.word.substr(0, option.word.size() - 1);
  const size_t colon = option.meaning.find(": ");
  const std::string lead = colon == std::string::npos ? "" : option.meaning.substr(0, colon + 2);
  std::string rest = colon == std::string::npos ? option.meaning : option.meaning.substr(colon + 2);
  bool any = false;
  size_t at = 0;
  while (at < rest.size()) {
    size_t end = rest.find(", ", at);
    if (end == std::string::npos) end = rest.size();
    const std::string item = rest.substr(at, end - at);
    if (item.size() > 2 && std::isdigit(static_cast<unsigned char>(item[0])) && item[1] == '=') {
      options.push_back({stem + item[0], lead + item.substr(2)});
      any = true;
    }
    at = end + 2;
  }
  return any;
}

// The options of the help screen: each line "   -x [*]   meaning". The
// batch texts ([ and ]) take free text, and an option the program no longer
// has is not offered.
std::vector<Option> help_options() {
  std::vector<Option> options;
  std::vector<std::string> above;
  for (const char* const* line = kova::help_lines; *line != nullptr; ++line) {
    const std::string text = *line;
    if (text.rfind("   -", 0) != 0) continue;
    const size_t word_end = text.find(' ', 3);
    if (word_end == std::string::npos) continue;
    Option option{text.substr(3, word_end - 3), {}};
    std::string meaning = text.substr(word_end);
    size_t first = meaning.find_first_not_of(' ');
    const bool toggle = first != std::string::npos && meaning.compare(first, 2, "* ") == 0;
    if (toggle) first = meaning.find_first_not_of(' ', first + 1);
    meaning = first == std::string::npos ? "" : meaning.substr(first);
    // The screen lines its columns up with runs of spaces; a meaning is one.
    meaning = meaning.find('"') != std::string::npos ? expand_dittos(meaning, above) : joined(words_of(meaning));
    above = words_of(meaning);
    if (meaning.find("removed in") != std::string::npos) continue;
    option.meaning = meaning + (toggle ? " (toggle)" : "");
    if (!expand_numbered(option, options)) options.push_back(option);
  }
  return options;
}

// Inside single quotes of a shell word.
std::string single_quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

const char* const kHeader = "generated from the help screen of kova (packaging/completions.cpp)";

std::string bash_script(const std::vector<Option>& options) {
  std::string words;
  for (const Option& o : options) words += (words.empty() ? "" : " ") + o.word;
  // mapfile, not an unquoted $(...): a word such as -? must not be matched
  // against the file names of the current folder.
  return std::string("# bash completion for kova, ") + kHeader +
         ".\n"
         "_kova() {\n"
         "  local cur=${COMP_WORDS[COMP_CWORD]}\n"
         "  COMPREPLY=()\n"
         "  if [[ $cur == -* ]]; then\n"
         "    mapfile -t COMPREPLY < <(compgen -W " +
         single_quoted(words) +
         " -- \"$cur\")\n"
         "  else\n"
         "    compopt -o filenames 2>/dev/null\n"
         "    mapfile -t COMPREPLY < <(compgen -d -- \"$cur\")\n"
         "  fi\n"
         "}\n"
         "complete -F _kova kova\n";
}

std::string zsh_script(const std::vector<Option>& options) {
  std::string script = std::string("#compdef kova\n# zsh completion for kova, ") + kHeader +
                       ".\n"
                       "local -a kova_options\n"
                       "kova_options=(\n";
  for (const Option& o : options) {
    std::string word;
    for (char c : o.word) word += c == ':' ? std::string("\\:") : std::string(1, c);
    script += "  " + single_quoted(word + ":" + o.meaning) + "\n";
  }
  script +=
      ")\n"
      "if [[ $PREFIX == -* ]]; then\n"
      "  _describe -t options 'kova option' kova_options\n"
      "else\n"
      "  _files -/\n"
      "fi\n";
  return script;
}

std::string fish_script(const std::vector<Option>& options) {
  std::string script = std::string("# fish completion for kova, ") + kHeader +
                       ".\n"
                       "complete -c kova -f -a '(__fish_complete_directories (commandline -ct))'\n";
  // Every word is one of fish's old-style options (one dash, whole): as
  // short options fish would offer each letter glued to the last (-da, -dz)
  // beside -d2 and -d3.
  for (const Option& o : options) {
    script += "complete -c kova -o " + single_quoted(o.word.substr(1)) + " -d " + single_quoted(o.meaning) + "\n";
  }
  return script;
}

bool write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) std::fprintf(stderr, "kova_completions: cannot write %s\n", path.c_str());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kova_completions FOLDER\n");
    return 2;
  }
  const std::vector<Option> options = help_options();
  if (options.size() < 30) {
    std::fprintf(stderr, "kova_completions: only %zu options read from the help screen\n", options.size());
    return 1;
  }
  const std::string folder = argv[1];
  const bool ok = write_file(folder + "/kova", bash_script(options)) &&
                  write_file(folder + "/_kova", zsh_script(options)) &&
                  write_file(folder + "/kova.fish", fish_script(options));
  return ok ? 0 : 1;
}
