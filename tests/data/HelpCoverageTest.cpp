// The help file names every error message and warning the program can show, and every caption
// of the Options window and of the main window's menus. The messages are
// collected from the sources, where they are made: the string literals in the arguments of every
// error's construction or warning (a call whose name ends in "Error", "_error", "ErrorBox" or
// "Warning") and in the return statements of every function whose name ends in "Message". A
// message built from several pieces ("Track " + number + " is too long ...") must appear with
// something in each gap. So a message added anywhere in the program fails this test until the
// help explains it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One message as made in the sources: its literal pieces, and whether a gap (a value filled in
// when the message is made) lies before each piece and after the last.
struct Message {
  std::string Where;  // file:line
  std::vector<std::string> Pieces;
  std::vector<bool> GapBefore;
  bool GapAfter = false;

  // The message as a reader sees it, "…" for each gap.
  std::string Shown() const {
    std::string shown;
    for (std::size_t i = 0; i < Pieces.size(); ++i)
      shown += (GapBefore[i] ? "\xE2\x80\xA6" : "") + Pieces[i];
    return shown + (GapAfter ? "\xE2\x80\xA6" : "");
  }
};

struct Token {
  enum Kind { Word, Literal, Punct } Type;
  std::string Text;
  int Line;
};

// The source's tokens without comments: words, string literals (decoded, adjacent ones joined)
// and single punctuation characters ("::" as one).
std::vector<Token> Tokenize(const std::string& Source) {
  std::vector<Token> tokens;
  int line = 1;
  std::size_t i = 0;
  auto at = [&](std::size_t k) { return k < Source.size() ? Source[k] : '\0'; };
  while (i < Source.size()) {
    const char c = Source[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '/' && at(i + 1) == '/') {
      while (i < Source.size() && Source[i] != '\n') ++i;
    } else if (c == '/' && at(i + 1) == '*') {
      const std::size_t end = Source.find("*/", i + 2);
      const std::size_t stop = end == std::string::npos ? Source.size() : end + 2;
      for (; i < stop; ++i) line += Source[i] == '\n';
    } else if (c == '"' || c == '\'') {
      std::string text;
      for (++i; i < Source.size() && Source[i] != c; ++i) {
        if (Source[i] == '\\' && i + 1 < Source.size()) {
          const char e = Source[++i];
          text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
        } else {
          text += Source[i];
        }
      }
      ++i;
      if (c == '\'') {
        tokens.push_back({Token::Punct, "'", line});  // a character, not a message
      } else if (!tokens.empty() && tokens.back().Type == Token::Literal) {
        tokens.back().Text += text;
      } else {
        tokens.push_back({Token::Literal, text, line});
      }
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      const std::size_t start = i;
      while (std::isalnum(static_cast<unsigned char>(at(i))) || at(i) == '_') ++i;
      tokens.push_back({Token::Word, Source.substr(start, i - start), line});
    } else if (c == ':' && at(i + 1) == ':') {
      tokens.push_back({Token::Punct, "::", line});
      i += 2;
    } else {
      tokens.push_back({Token::Punct, std::string(1, c), line});
      ++i;
    }
  }
  return tokens;
}

bool IsPunct(const Token& T, const char* Text) { return T.Type == Token::Punct && T.Text == Text; }

bool EndsWith(const std::string& Text, const std::string& End) {
  return Text.size() >= End.size() && Text.compare(Text.size() - End.size(), End.size(), End) == 0;
}

bool HasLetter(const std::string& Text) {
  for (const char c : Text)
    if (std::isalpha(static_cast<unsigned char>(c))) return true;
  return false;
}

// The index of the token that closes the bracket opened at Open.
std::size_t Closing(const std::vector<Token>& Tokens, std::size_t Open) {
  const std::string open = Tokens[Open].Text;
  const std::string close = open == "(" ? ")" : "}";
  int depth = 0;
  for (std::size_t k = Open; k < Tokens.size(); ++k) {
    if (IsPunct(Tokens[k], open.c_str())) ++depth;
    if (IsPunct(Tokens[k], close.c_str()) && --depth == 0) return k;
  }
  return Tokens.size();
}

// The messages of the expression Tokens[From, To): split at top-level ",", "?" and ":" (each
// alternative and argument its own message), literals as pieces, anything but "+" as a gap.
void CollectExpression(const std::vector<Token>& Tokens, std::size_t From, std::size_t To,
                       const std::string& File, std::vector<Message>& Out) {
  Message current;
  bool gap = false;
  auto finish = [&] {
    current.GapAfter = gap;
    bool worded = false;
    for (const auto& piece : current.Pieces) worded = worded || HasLetter(piece);
    if (worded) Out.push_back(current);
    current = Message{};
    gap = false;
  };
  int depth = 0;
  for (std::size_t k = From; k < To; ++k) {
    const Token& t = Tokens[k];
    if (IsPunct(t, "(") || IsPunct(t, "[") || IsPunct(t, "{")) ++depth;
    if (IsPunct(t, ")") || IsPunct(t, "]") || IsPunct(t, "}")) --depth;
    if (depth == 0 && (IsPunct(t, ",") || IsPunct(t, "?") || IsPunct(t, ":"))) {
      finish();
    } else if (t.Type == Token::Literal) {
      if (current.Pieces.empty()) current.Where = File + ":" + std::to_string(t.Line);
      current.Pieces.push_back(t.Text);
      current.GapBefore.push_back(gap);
      gap = false;
    } else if (!IsPunct(t, "+")) {
      gap = true;
    }
  }
  finish();
}

// A table of messages, an array whose name ends in "Messages" whose entries are braced lists
// ({Code, "text"}): the messages of each entry after its first element. Tokens[At] is the name.
void CollectTable(const std::vector<Token>& Tokens, std::size_t At, const std::string& File,
                  std::vector<Message>& Out) {
  std::size_t open = At + 1;
  while (open < Tokens.size() && !IsPunct(Tokens[open], "{") && !IsPunct(Tokens[open], ";") &&
         !IsPunct(Tokens[open], "(") && !IsPunct(Tokens[open], ")"))
    ++open;
  if (open >= Tokens.size() || !IsPunct(Tokens[open], "{")) return;  // a use, not the table
  const std::size_t end = Closing(Tokens, open);
  for (std::size_t k = open + 1; k < end; ++k) {
    if (!IsPunct(Tokens[k], "{")) continue;
    const std::size_t close = Closing(Tokens, k);
    std::size_t comma = k + 1;
    while (comma < close && !IsPunct(Tokens[comma], ",")) ++comma;
    if (comma < close) CollectExpression(Tokens, comma + 1, close, File, Out);
    k = close;
  }
}

bool IsMessageMaker(const std::string& Name) {
  return EndsWith(Name, "Error") || EndsWith(Name, "_error") || EndsWith(Name, "ErrorBox") ||
         EndsWith(Name, "Warning");
}

// Every message made in Source, the text of the file File.
std::vector<Message> MessagesIn(const std::string& Source, const std::string& File) {
  const std::vector<Token> tokens = Tokenize(Source);
  std::vector<Message> messages;
  for (std::size_t k = 0; k + 1 < tokens.size(); ++k) {
    if (tokens[k].Type == Token::Word && EndsWith(tokens[k].Text, "Messages")) {
      CollectTable(tokens, k, File, messages);
      continue;
    }
    if (tokens[k].Type != Token::Word || !IsPunct(tokens[k + 1], "(")) continue;
    const std::size_t close = Closing(tokens, k + 1);
    if (IsMessageMaker(tokens[k].Text)) {
      CollectExpression(tokens, k + 2, close, File, messages);
      continue;
    }
    if (!EndsWith(tokens[k].Text, "Message")) continue;
    // A definition: the parameter list, maybe const/noexcept, then the body.
    std::size_t body = close + 1;
    while (body < tokens.size() && tokens[body].Type == Token::Word) ++body;
    if (body >= tokens.size() || !IsPunct(tokens[body], "{")) continue;
    const std::size_t end = Closing(tokens, body);
    for (std::size_t r = body; r < end; ++r) {
      if (tokens[r].Type != Token::Word || tokens[r].Text != "return") continue;
      std::size_t semicolon = r;
      while (semicolon < end && !IsPunct(tokens[semicolon], ";")) ++semicolon;
      CollectExpression(tokens, r + 1, semicolon, File, messages);
    }
  }
  return messages;
}

std::string ReadText(const fs::path& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The help's text as a reader sees it: tags gone, entities decoded, blanks and line breaks of
// the source folded into one blank, and each block (paragraph, list item, term) a line of its
// own.
std::string ReadableText(const std::string& Html) {
  std::string text = std::regex_replace(Html, std::regex(R"(\s+)"), " ");
  text = std::regex_replace(
      text,
      std::regex(R"(<\s*/?\s*(p|br|li|dt|dd|h[1-6]|pre|tr|td|th|ul|ol|dl|table|hr)\b[^>]*>)",
                 std::regex::icase),
      "\n");
  text = std::regex_replace(text, std::regex("<[^>]*>"), "");
  const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"},
                                                          {"&gt;", ">"},
                                                          {"&quot;", "\""},
                                                          {"&#39;", "'"},
                                                          {"&nbsp;", " "},
                                                          {"&mdash;", "-"},
                                                          {"&hellip;", "\xE2\x80\xA6"},
                                                          {"&amp;", "&"}};
  for (const auto& [entity, character] : entities)
    text = std::regex_replace(text, std::regex(entity), character);
  return text;
}

std::string RegexEscaped(const std::string& Text) {
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  return std::regex_replace(Text, special, R"(\$&)");
}

// True when Help holds Wanted on one line, each gap filled by some text; blanks in a row count as
// one, as the help shows them.
bool Mentions(const std::string& Help, const Message& Wanted) {
  std::string pattern;
  for (std::size_t i = 0; i < Wanted.Pieces.size(); ++i) {
    const std::string piece = std::regex_replace(Wanted.Pieces[i], std::regex(" +"), " ");
    pattern += (Wanted.GapBefore[i] && i > 0 ? "[^\n]+?" : "") + RegexEscaped(piece);
  }
  return std::regex_search(Help, std::regex(pattern));
}

std::vector<Message> ProgramMessages() {
  std::vector<Message> messages;
  const fs::path root = SORRELIN_SOURCE_DIR;
  for (const char* folder : {"conversion", "platform", "app"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const auto extension = entry.path().extension();
      if (extension != ".cpp" && extension != ".h") continue;
      const auto found =
          MessagesIn(ReadText(entry.path()), fs::relative(entry.path(), root).generic_string());
      messages.insert(messages.end(), found.begin(), found.end());
    }
  }
  return messages;
}

std::vector<std::string> ShownForms(const std::vector<Message>& Messages) {
  std::vector<std::string> shown;
  for (const auto& m : Messages) shown.push_back(m.Shown());
  return shown;
}

TEST(HelpCoverage, SourcesGiveTheirMessages) {
  const std::string source = R"source(
    // throw RunError("a commented-out message");
    /* IOError(1, "inside a block comment") */
    explicit RunError(const std::string& Message) : std::runtime_error(Message) {}
    std::string CodeMessage(int Code);
    std::string CodeMessage(int Code) {
      if (Code == '"') return "Quote " "code";
      return "Code " + std::to_string(Code) + " unknown";
    }
    void F(int Number) {
      throw RunError("Track " + std::to_string(Number) +
                     " is too long");
      throw IOError(kDiskFull);
      ShowErrorBox(Owner, Number > 0 ? "Positive" : "Not positive");
      Host.ShowWarning("Look  out");
      Other("Not a message");
      ConvertError(Text) : std::runtime_error("'" + Text + "' is bad") {}
    }
  )source";
  const std::vector<Message> messages = MessagesIn(source, "F.cpp");
  EXPECT_EQ(ShownForms(messages),
            (std::vector<std::string>{"Quote code", "Code \xE2\x80\xA6 unknown",
                                      "Track \xE2\x80\xA6 is too long", "Positive", "Not positive",
                                      "Look  out", "'\xE2\x80\xA6' is bad"}));
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.front().Where, "F.cpp:7");
}

TEST(HelpCoverage, HelpMentionsAMessageWithEachGapFilled) {
  const std::string help = ReadableText(
      "<dl><dt>Track <i>n</i> is too\n  long.</dt><dd>Text &amp; more</dd>"
      "<dt>'<i>x</i>' is bad</dt></dl>");
  const auto message = [](std::vector<std::string> Pieces, std::vector<bool> Gaps) {
    Message m;
    m.Pieces = std::move(Pieces);
    m.GapBefore = std::move(Gaps);
    return m;
  };
  EXPECT_TRUE(Mentions(help, message({"Track ", " is too long"}, {false, true})));
  EXPECT_TRUE(Mentions(help, message({"'", "' is bad"}, {false, true})));
  EXPECT_TRUE(Mentions(help, message({"Text & more"}, {false})));
  EXPECT_TRUE(Mentions(help, message({"Text  &  more"}, {false})));
  EXPECT_FALSE(Mentions(help, message({"Track  is too long"}, {false})));  // gap left empty
  EXPECT_FALSE(Mentions(help, message({"long. Text"}, {false})));          // across two blocks
  EXPECT_FALSE(Mentions(help, message({"Disk full"}, {false})));
}

TEST(HelpCoverage, HelpMentionsEveryMessageOfTheProgram) {
  const std::vector<Message> messages = ProgramMessages();
  // The scan reads each place messages are made: the file layer's table, the number reader's
  // format, the run's own errors, the command guard's fallback and the track warning.
  const std::vector<std::string> shown = ShownForms(messages);
  for (const char* known :
       {"File not found", "Disk full", "I/O error \xE2\x80\xA6",
        "'\xE2\x80\xA6' is not a valid integer value", "Unknown error",
        "This track is MODE2/2352.  Please see the help file for special instructions on how to "
        "burn MODE2/2352 ISOs."}) {
    EXPECT_NE(std::find(shown.begin(), shown.end(), known), shown.end()) << known;
  }
  const std::string help =
      ReadableText(ReadText(fs::path(SORRELIN_SOURCE_DIR) / "data" / "Sorrelin.hlp"));
  for (const Message& m : messages) {
    EXPECT_TRUE(Mentions(help, m))
        << "data/Sorrelin.hlp does not mention \"" << m.Shown() << "\" (" << m.Where << ")";
  }
}

// A caption as the window shows it: its access-key marks ("&") dropped, "&&" shown as "&".
std::string ShownCaption(const std::string& Text) {
  std::string caption;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const bool doubled = Text[i] == '&' && i + 1 < Text.size() && Text[i + 1] == '&';
    if (Text[i] != '&' || doubled) caption += Text[i];
    if (doubled) ++i;
  }
  return caption;
}

// The captions of the Options window's pages, groups, items and check boxes, as the window shows
// them: each QStringLiteral of its source.
std::vector<std::string> OptionsWindowCaptions() {
  const fs::path source = fs::path(SORRELIN_SOURCE_DIR) / "app" / "Marbleth_Options.cpp";
  const std::vector<Token> tokens = Tokenize(ReadText(source));
  std::vector<std::string> captions;
  for (std::size_t k = 0; k + 3 < tokens.size(); ++k) {
    if (tokens[k].Type != Token::Word || tokens[k].Text != "QStringLiteral" ||
        !IsPunct(tokens[k + 1], "(") || tokens[k + 2].Type != Token::Literal)
      continue;
    captions.push_back(ShownCaption(tokens[k + 2].Text));
  }
  return captions;
}

// The main window's menus and commands, as its menu bar shows them without a trailing "...": the
// QStringLiteral given to each addMenu and addAction of its source.
std::vector<std::string> MenuCommands() {
  const fs::path source = fs::path(SORRELIN_SOURCE_DIR) / "app" / "Marbleth_main.cpp";
  const std::vector<Token> tokens = Tokenize(ReadText(source));
  std::vector<std::string> commands;
  for (std::size_t k = 0; k + 4 < tokens.size(); ++k) {
    if (tokens[k].Type != Token::Word ||
        (tokens[k].Text != "addMenu" && tokens[k].Text != "addAction") ||
        !IsPunct(tokens[k + 1], "(") || tokens[k + 2].Text != "QStringLiteral" ||
        !IsPunct(tokens[k + 3], "(") || tokens[k + 4].Type != Token::Literal)
      continue;
    std::string command = ShownCaption(tokens[k + 4].Text);
    if (command.find('%') != std::string::npos) continue;  // filled in: a recent file's item
    if (command.ends_with("...")) command.resize(command.size() - 3);
    commands.push_back(command);
  }
  return commands;
}

TEST(HelpCoverage, HelpNamesEveryCaptionOfTheOptionsWindow) {
  const std::vector<std::string> captions = OptionsWindowCaptions();
  for (const char* known : {"CDRWIN", "Leave at 2352", "Tracks", "Gaps:", "Prepend to next track",
                            "Write a cue sheet for the tracks"}) {
    EXPECT_NE(std::find(captions.begin(), captions.end(), known), captions.end()) << known;
  }
  const std::string help =
      ReadableText(ReadText(fs::path(SORRELIN_SOURCE_DIR) / "data" / "Sorrelin.hlp"));
  for (const std::string& caption : captions) {
    Message m;
    m.Pieces = {caption};
    m.GapBefore = {false};
    EXPECT_TRUE(Mentions(help, m)) << "data/Sorrelin.hlp does not name \"" << caption << "\"";
  }
}

// Every command of the menus, so that a command added to the window is explained too.
TEST(HelpCoverage, HelpNamesEveryMenuCommand) {
  const std::vector<std::string> commands = MenuCommands();
  for (const char* known : {"File", "Open", "Save As", "Quit", "Topics"}) {
    EXPECT_NE(std::find(commands.begin(), commands.end(), known), commands.end()) << known;
  }
  const std::string help =
      ReadableText(ReadText(fs::path(SORRELIN_SOURCE_DIR) / "data" / "Sorrelin.hlp"));
  for (const std::string& command : commands) {
    Message m;
    m.Pieces = {command};
    m.GapBefore = {false};
    EXPECT_TRUE(Mentions(help, m)) << "data/Sorrelin.hlp does not name \"" << command << "\"";
  }
}

}  // namespace
