/*
 * Reads enough of a PDF for tests to ask what its page draws: texts with their positions, stroked
 * paths and filled rectangles. The page constructor loads the whole file, splits it into numbered
 * objects with their streams inflated, and builds a code-to-text map for the fonts it finds. It
 * then tokenises the page's content stream and runs its operators over a small graphics state,
 * adding to the page's lists as text is shown and paths are painted. Points and rectangles are
 * kept in the numbers the stream gives, with no outer transformation applied.
 */
#include "tools/varo_render/plot_pdf.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <stdexcept>

namespace Varo::Testing
{
// The tolerance is wider than one step of an 8-bit channel (1/255, about 0.0039), so a colour
// rounded to 8 bits still matches: 0.5 stored as 128/255 is 0.502.
bool PdfColour::Is(double r, double g, double b) const
{
  return std::abs(red - r) < 0.006 && std::abs(green - g) < 0.006 && std::abs(blue - b) < 0.006;
}

// Counts points over every piece of the path, closing points included, so a rectangle drawn with
// "re" counts five.
std::size_t PdfStroke::points() const
{
  std::size_t count = 0;
  for (const std::vector<PdfPoint>& piece : pieces)
  {
    count += piece.size();
  }
  return count;
}

// The whole text must be equal; a part of a longer text does not count.
bool PdfPage::Shows(const std::string& text) const
{
  return std::any_of(shown_texts.begin(), shown_texts.end(), [&](const PdfText& shown) { return shown.text == text; });
}

namespace
{
std::string Inflated(const std::string& packed)
{
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK)
  {
    throw std::runtime_error("zlib will not start");
  }
  // zlib declares its input pointer without const but does not write through it, so casting the
  // const away leaves the string unchanged.
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  stream.avail_in = static_cast<uInt>(packed.size());
  std::string unpacked;
  char buffer[65536];
  int status = Z_OK;
  // Each round empties at most one buffer into the result. Input that stops short makes inflate
  // return an error once it can get no further, so the loop ends there instead of spinning.
  while (status == Z_OK)
  {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    status = inflate(&stream, Z_NO_FLUSH);
    unpacked.append(buffer, sizeof buffer - stream.avail_out);
  }
  // Comes before the status check so that zlib's state is released when the stream is bad and the
  // function throws.
  inflateEnd(&stream);
  if (status != Z_STREAM_END)
  {
    throw std::runtime_error("a stream of the PDF does not inflate");
  }
  return unpacked;
}

// The dictionary is the raw text after "obj", up to the stream or to "endobj", so an object that
// is no dictionary keeps its text here too. The stream is empty where the object has none.
struct PdfObject
{
  std::string dictionary;
  std::string stream;
};

// The file's objects by number, their streams inflated.
std::map<int, PdfObject> Objects(const std::string& file)
{
  std::map<int, PdfObject> objects;
  // Objects are found by scanning for their headers, not through the cross-reference table, and
  // those of generation 0 are the ones matched.
  const std::regex start("(\\d+) 0 obj");
  for (auto found = std::sregex_iterator(file.begin(), file.end(), start); found != std::sregex_iterator(); ++found)
  {
    const std::size_t begin = static_cast<std::size_t>(found->position() + found->length());
    const std::size_t end = file.find("endobj", begin);
    const std::size_t stream = file.find("stream", begin);
    PdfObject object;
    // A "stream" found beyond this object's "endobj" belongs to a later object.
    if (stream != std::string::npos && stream < end)
    {
      object.dictionary = file.substr(begin, stream - begin);
      std::size_t data = stream + 6;
      // Steps over the line end after the keyword: two bytes for a carriage return and line feed,
      // one for a line feed alone.
      data += file[data] == '\r' ? 2 : 1;
      const std::size_t data_end = file.find("endstream", data);
      std::string raw = file.substr(data, data_end - data);
      while (!raw.empty() && (raw.back() == '\n' || raw.back() == '\r'))
      {
        raw.pop_back();
      }
      object.stream = object.dictionary.find("/FlateDecode") != std::string::npos ? Inflated(raw) : raw;
    }
    else
    {
      object.dictionary = file.substr(begin, end - begin);
    }
    // A number met again replaces the earlier object, as an update appended to a PDF does.
    objects[std::stoi((*found)[1])] = std::move(object);
  }
  return objects;
}

// The lead byte carries the sequence's length and the top bits, and each byte after it six more
// bits: U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& text, std::uint32_t code)
{
  if (code < 0x80)
  {
    text += static_cast<char>(code);
  }
  else if (code < 0x800)
  {
    text += static_cast<char>(0xc0 | (code >> 6));
    text += static_cast<char>(0x80 | (code & 0x3f));
  }
  else if (code < 0x10000)
  {
    text += static_cast<char>(0xe0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    text += static_cast<char>(0x80 | (code & 0x3f));
  }
  else
  {
    text += static_cast<char>(0xf0 | (code >> 18));
    text += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    text += static_cast<char>(0x80 | (code & 0x3f));
  }
}

// UTF-16BE in hex, as a Unicode map gives it, to UTF-8.
std::string FromUtf16Hex(const std::string& hex)
{
  std::vector<std::uint32_t> units;
  // Four hex digits make one unit; a shorter remainder is ignored.
  for (std::size_t at = 0; at + 4 <= hex.size(); at += 4)
  {
    units.push_back(static_cast<std::uint32_t>(std::stoul(hex.substr(at, 4), nullptr, 16)));
  }
  std::string text;
  for (std::size_t unit = 0; unit < units.size(); ++unit)
  {
    if (units[unit] >= 0xd800 && units[unit] < 0xdc00 && unit + 1 < units.size())
    {
      // A surrogate pair joins into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
      // = 0x1F600. The extra step below keeps the second unit from being read again.
      AppendUtf8(text, 0x10000 + ((units[unit] - 0xd800) << 10) + (units[unit + 1] - 0xdc00));
      ++unit;
    }
    else
    {
      AppendUtf8(text, units[unit]);
    }
  }
  return text;
}

// A font's map from its codes to text, and how many bytes a code takes.
struct UnicodeMap
{
  std::size_t code_bytes = 1;
  std::map<std::uint32_t, std::string> texts;

  // Codes are read high byte first, and bytes too few for a whole code at the end are dropped. A
  // code the map lacks becomes U+FFFD, so the gap shows in the text that a test compares.
  std::string Decode(const std::string& bytes) const
  {
    std::string text;
    for (std::size_t at = 0; at + code_bytes <= bytes.size(); at += code_bytes)
    {
      std::uint32_t code = 0;
      for (std::size_t byte = 0; byte < code_bytes; ++byte)
      {
        code = (code << 8) | static_cast<unsigned char>(bytes[at + byte]);
      }
      const auto found = texts.find(code);
      text += found == texts.end() ? "\xef\xbf\xbd" : found->second;
    }
    return text;
  }
};

UnicodeMap ReadUnicodeMap(const std::string& cmap)
{
  UnicodeMap map;
  std::smatch space;
  if (std::regex_search(cmap, space, std::regex("begincodespacerange\\s*<([0-9a-fA-F]+)>")))
  {
    // Two hex digits make a byte, so a range starting at <0000> means two-byte codes. The first
    // range found sets the width for the whole font.
    map.code_bytes = space[1].length() / 2;
  }
  const std::regex section("begin(bfchar|bfrange)([\\s\\S]*?)end(bfchar|bfrange)");
  for (auto block = std::sregex_iterator(cmap.begin(), cmap.end(), section); block != std::sregex_iterator(); ++block)
  {
    const std::string body = (*block)[2];
    std::vector<std::string> hex;
    const std::regex value("<([0-9a-fA-F]*)>");
    for (auto item = std::sregex_iterator(body.begin(), body.end(), value); item != std::sregex_iterator(); ++item)
    {
      hex.push_back((*item)[1]);
    }
    if ((*block)[1] == "bfchar")
    {
      // A bfchar section lists pairs of a code and its text, and the text may be several
      // characters long, as for a ligature.
      for (std::size_t pair = 0; pair + 1 < hex.size(); pair += 2)
      {
        map.texts[static_cast<std::uint32_t>(std::stoul(hex[pair], nullptr, 16))] = FromUtf16Hex(hex[pair + 1]);
      }
      continue;
    }
    for (std::size_t triple = 0; triple + 2 < hex.size(); triple += 3)
    {
      const auto low = static_cast<std::uint32_t>(std::stoul(hex[triple], nullptr, 16));
      const auto high = static_cast<std::uint32_t>(std::stoul(hex[triple + 1], nullptr, 16));
      const auto first = static_cast<std::uint32_t>(std::stoul(hex[triple + 2], nullptr, 16));
      // A range gives its first code, its last and the first one's character, and the rest follow
      // in step: <0003> <0005> <0041> maps 3, 4 and 5 to A, B and C.
      for (std::uint32_t code = low; code <= high; ++code)
      {
        std::string text;
        AppendUtf8(text, first + (code - low));
        map.texts[code] = text;
      }
    }
  }
  return map;
}

// One operand or operator of a content stream. The kind tells which fields count: `number` for
// numbers, `items` for arrays, whose elements are tokens themselves, and `text` for the others.
struct Token
{
  enum class Kind
  {
    kNumber,
    kName,
    kString,
    kArray,
    kOperator
  } kind;
  double number = 0;
  // A name without its slash, a string's bytes, an operator.
  std::string text;
  std::vector<Token> items;
};

// Splits a content stream into tokens, moving one position forward through the text. It keeps a
// reference to the source, so the string must outlive it and stay unchanged.
class Tokens
{
public:
  explicit Tokens(const std::string& source) : source(source) {}

  // The first character after any space decides the token's kind. Gives nullopt at the end of the
  // text, which is what ends the page's loop.
  std::optional<Token> Next()
  {
    SkipSpace();
    if (at >= source.size())
    {
      return std::nullopt;
    }
    const char first = source[at];
    if (first == '(')
    {
      return Token{Token::Kind::kString, 0, Literal(), {}};
    }
    if (first == '<')
    {
      return Token{Token::Kind::kString, 0, Hex(), {}};
    }
    if (first == '[')
    {
      ++at;
      Token array{Token::Kind::kArray, 0, "", {}};
      while (true)
      {
        SkipSpace();
        // An array that is never closed ends with the text and keeps the items read so far.
        if (at >= source.size() || source[at] == ']')
        {
          ++at;
          return array;
        }
        // Items go through the same reader, so strings inside an array are decoded and arrays may
        // nest.
        const std::optional<Token> item = Next();
        if (!item)
        {
          return array;
        }
        array.items.push_back(*item);
      }
    }
    if (first == '/')
    {
      ++at;
      return Token{Token::Kind::kName, 0, Word(), {}};
    }
    if (std::isdigit(static_cast<unsigned char>(first)) || first == '-' || first == '+' || first == '.')
    {
      const std::string word = Word();
      return Token{Token::Kind::kNumber, std::stod(word), word, {}};
    }
    std::string word = Word();
    // Word stops at a delimiter without taking it, so a stray one such as ")" would leave it
    // empty. Taking that character as an operator keeps the position moving.
    if (word.empty())
    {
      word = std::string(1, source[at++]);
    }
    return Token{Token::Kind::kOperator, 0, word, {}};
  }

private:
  // A comment, from "%" to the end of its line, is skipped like white space.
  void SkipSpace()
  {
    while (at < source.size())
    {
      if (source[at] == '%')
      {
        while (at < source.size() && source[at] != '\n' && source[at] != '\r')
        {
          ++at;
        }
      }
      else if (std::isspace(static_cast<unsigned char>(source[at])))
      {
        ++at;
      }
      else
      {
        return;
      }
    }
  }

  std::string Word()
  {
    const std::size_t begin = at;
    while (at < source.size() && !std::isspace(static_cast<unsigned char>(source[at])) &&
           std::string("()<>[]{}/%").find(source[at]) == std::string::npos)
    {
      ++at;
    }
    return source.substr(begin, at - begin);
  }

  // Parentheses may nest unescaped, and the depth tells which one closes the string: "(a(b)c)"
  // gives "a(b)c".
  std::string Literal()
  {
    std::string bytes;
    int depth = 0;
    ++at;
    while (at < source.size())
    {
      const char c = source[at++];
      if (c == '\\' && at < source.size())
      {
        const char escaped = source[at++];
        if (escaped >= '0' && escaped <= '7')
        {
          int value = escaped - '0';
          // An octal escape takes up to three digits, the first already read: \101 gives (1 * 8 +
          // 0) * 8 + 1 = 65, the letter A.
          for (int digit = 0; digit < 2 && at < source.size() && source[at] >= '0' && source[at] <= '7'; ++digit)
          {
            value = value * 8 + (source[at++] - '0');
          }
          bytes += static_cast<char>(value);
        }
        else
        {
          const std::map<char, char> escapes{{'n', '\n'}, {'r', '\r'}, {'t', '\t'}, {'b', '\b'}, {'f', '\f'}};
          const auto known = escapes.find(escaped);
          // A backslash before a line feed or carriage return adds neither character. Before a
          // character with no special meaning it adds that character, which covers escaped
          // parentheses and backslashes.
          if (escaped != '\n' && escaped != '\r')
          {
            bytes += known == escapes.end() ? escaped : known->second;
          }
        }
      }
      else if (c == '(')
      {
        ++depth;
        bytes += c;
      }
      else if (c == ')')
      {
        if (depth-- == 0)
        {
          break;
        }
        bytes += c;
      }
      else
      {
        bytes += c;
      }
    }
    return bytes;
  }

  std::string Hex()
  {
    ++at;
    std::string digits;
    while (at < source.size() && source[at] != '>')
    {
      if (std::isxdigit(static_cast<unsigned char>(source[at])))
      {
        digits += source[at];
      }
      ++at;
    }
    ++at;
    // A missing last digit counts as zero, as PDF has it: <48656> reads as 48 65 60.
    if (digits.size() % 2 != 0)
    {
      digits += '0';
    }
    std::string bytes;
    for (std::size_t pair = 0; pair < digits.size(); pair += 2)
    {
      bytes += static_cast<char>(std::stoi(digits.substr(pair, 2), nullptr, 16));
    }
    return bytes;
  }

  const std::string& source;
  std::size_t at = 0;
};

// What "q" saves and "Q" brings back. Strokes and fills copy from it when painted, so later
// changes leave them as they were.
struct GraphicsState
{
  PdfColour stroke;
  PdfColour fill;
  double width = 1;
  std::vector<double> dashes;
};
} // namespace

PdfPage::PdfPage(const std::filesystem::path& path)
{
  std::ifstream in(path, std::ios::binary);
  if (!in)
  {
    throw std::runtime_error("cannot read " + path.string());
  }
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::map<int, PdfObject> objects = Objects(file);

  // The map is ordered by number, so this takes the page object with the lowest one. The word
  // boundary keeps the /Pages tree node from matching.
  const auto page =
    std::find_if(objects.begin(), objects.end(),
                 [](const auto& object)
                 { return std::regex_search(object.second.dictionary, std::regex("/Type\\s*/Page\\b(?!s)")); });
  std::smatch contents;
  if (page == objects.end() ||
      !std::regex_search(page->second.dictionary, contents, std::regex("/Contents\\s+(\\d+)\\s+0\\s+R")))
  {
    throw std::runtime_error(path.string() + " has no page");
  }
  // Every font the file names, with the map its text is read by.
  std::map<std::string, UnicodeMap> fonts;
  const std::regex font_entry("/([A-Za-z0-9_.+-]+)\\s+(\\d+)\\s+0\\s+R");
  for (const auto& [number, object] : objects)
  {
    const std::size_t font_dictionary = object.dictionary.find("/Font");
    // Looks for dictionaries that list fonts under names, and passes over the font objects
    // themselves.
    if (font_dictionary == std::string::npos || object.dictionary.find("/Type /Font") != std::string::npos)
    {
      continue;
    }
    const std::string rest = object.dictionary.substr(font_dictionary);
    for (auto entry = std::sregex_iterator(rest.begin(), rest.end(), font_entry); entry != std::sregex_iterator();
         ++entry)
    {
      const auto font = objects.find(std::stoi((*entry)[2]));
      std::smatch unicode;
      // The entry pattern also matches references that are no named font, such as a descriptor's
      // font file. They have no /ToUnicode and drop out here.
      if (font != objects.end() &&
          std::regex_search(font->second.dictionary, unicode, std::regex("/ToUnicode\\s+(\\d+)\\s+0\\s+R")))
      {
        fonts[(*entry)[1]] = ReadUnicodeMap(objects.at(std::stoi(unicode[1])).stream);
      }
    }
  }

  const std::string& content = objects.at(std::stoi(contents[1])).stream;
  Tokens tokens(content);
  // Operands come before their operator, so they gather here until one arrives.
  std::vector<Token> operands;
  std::vector<GraphicsState> saved;
  GraphicsState state;
  std::vector<std::vector<PdfPoint>> path_pieces;
  std::vector<PdfFill> path_rectangles;
  // Points into `fonts`, which must not change from here on. Null means that no readable font is
  // selected.
  const UnicodeMap* font = nullptr;
  // The text line's matrix: a b c d e f.
  double line[6] = {1, 0, 0, 1, 0, 0};
  bool in_text = false;
  // Counts back from the last operand: in "1 0 0 RG", number(3) is the red 1. Nothing checks the
  // range here, so each branch tests the count first.
  const auto number = [&](std::size_t from_end) { return operands[operands.size() - from_end].number; };
  // Starts a text at the line's position. An entry that is still empty is moved instead, so a "BT"
  // followed by "Tm" leaves one entry, not two.
  const auto new_text = [&]
  {
    if (shown_texts.empty() || !shown_texts.back().text.empty())
    {
      shown_texts.push_back({"", line[4], line[5]});
    }
    else
    {
      shown_texts.back().x = line[4];
      shown_texts.back().y = line[5];
    }
  };
  // Adds to the last entry, so one must exist: callers require `in_text`, which "BT" sets as it
  // starts a text. Without a known font the bytes cannot be read and are left out.
  const auto show = [&](const std::string& bytes)
  {
    if (font != nullptr)
    {
      shown_texts.back().text += font->Decode(bytes);
    }
  };
  const auto end_path = [&]
  {
    path_pieces.clear();
    path_rectangles.clear();
  };
  while (const std::optional<Token> token = tokens.Next())
  {
    if (token->kind != Token::Kind::kOperator)
    {
      operands.push_back(*token);
      continue;
    }
    const std::string& op = token->text;
    const std::size_t count = operands.size();
    // An operator that is unknown or has too few operands matches no branch and changes nothing,
    // but its operands are still cleared at the end of the round.
    if (op == "q")
    {
      saved.push_back(state);
    }
    else if (op == "Q" && !saved.empty())
    {
      state = saved.back();
      saved.pop_back();
    }
    else if (op == "RG" && count >= 3)
    {
      state.stroke = {number(3), number(2), number(1)};
    }
    else if (op == "rg" && count >= 3)
    {
      state.fill = {number(3), number(2), number(1)};
    }
    else if (op == "w" && count >= 1)
    {
      state.width = number(1);
    }
    else if (op == "d" && count >= 2 && operands[count - 2].kind == Token::Kind::kArray)
    {
      state.dashes.clear();
      for (const Token& item : operands[count - 2].items)
      {
        state.dashes.push_back(item.number);
      }
    }
    else if (op == "m" && count >= 2)
    {
      path_pieces.push_back({{number(2), number(1)}});
    }
    else if ((op == "l" && count >= 2) || (op == "c" && count >= 6) || ((op == "v" || op == "y") && count >= 4))
    {
      if (path_pieces.empty())
      {
        path_pieces.emplace_back();
      }
      // For a curve this keeps the end point alone, since the last two operands are the end point
      // and the control points come before it.
      path_pieces.back().push_back({number(2), number(1)});
    }
    else if (op == "h" && !path_pieces.empty() && !path_pieces.back().empty())
    {
      // Closing repeats the piece's first point, so the closing edge is among its points.
      path_pieces.back().push_back(path_pieces.back().front());
    }
    else if (op == "re" && count >= 4)
    {
      const double x = number(4);
      const double y = number(3);
      const double w = number(2);
      const double h = number(1);
      path_pieces.push_back({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}});
      // A negative width or height is turned round, so x and y are the lower corner: x = 10 with w
      // = -4 gives x = 6 and width 4.
      path_rectangles.push_back({{}, std::min(x, x + w), std::min(y, y + h), std::abs(w), std::abs(h)});
    }
    else if (op == "S" || op == "s" || op == "B" || op == "B*" || op == "b" || op == "b*" || op == "f" || op == "F" ||
             op == "f*" || op == "n")
    {
      if (op != "n" && op != "S" && op != "s")
      {
        // The colour is the one in force when the path is painted, not when the rectangle was
        // added. Filled shapes built from lines or curves are not recorded.
        for (PdfFill rectangle : path_rectangles)
        {
          rectangle.colour = state.fill;
          filled.push_back(rectangle);
        }
      }
      if (op == "S" || op == "s" || op == "B" || op == "B*" || op == "b" || op == "b*")
      {
        stroked.push_back({state.stroke, state.width, state.dashes, path_pieces});
      }
      // Painting uses up the path, and "n" drops it unpainted; otherwise its pieces would show up
      // again in the next stroke.
      end_path();
    }
    else if (op == "BT")
    {
      in_text = true;
      // Each text object starts from the identity matrix, whatever the last one left.
      std::fill(std::begin(line), std::end(line), 0.0);
      line[0] = line[3] = 1;
      new_text();
    }
    else if (op == "ET")
    {
      in_text = false;
    }
    else if (op == "Tf" && count >= 2 && operands[count - 2].kind == Token::Kind::kName)
    {
      const auto known = fonts.find(operands[count - 2].text);
      font = known == fonts.end() ? nullptr : &known->second;
    }
    else if (op == "Tm" && count >= 6)
    {
      for (std::size_t entry = 0; entry < 6; ++entry)
      {
        // Operands are counted from the end, so entry 0 takes number(6) and entry 5 takes
        // number(1), which keeps the order a to f.
        line[entry] = number(6 - entry);
      }
      new_text();
    }
    else if ((op == "Td" || op == "TD") && count >= 2)
    {
      const double tx = number(2);
      const double ty = number(1);
      // The offset goes through the line's own matrix: with 2 0 0 2 10 20, "5 0 Td" moves the
      // start from (10, 20) to (20, 20).
      line[4] += tx * line[0] + ty * line[2];
      line[5] += tx * line[1] + ty * line[3];
      new_text();
    }
    else if (op == "T*")
    {
      new_text();
    }
    else if (op == "Tj" && in_text && count >= 1)
    {
      show(operands[count - 1].text);
    }
    else if ((op == "'" || op == "\"") && in_text && count >= 1)
    {
      new_text();
      show(operands[count - 1].text);
    }
    else if (op == "TJ" && in_text && count >= 1)
    {
      // With one-byte codes, [(AB) -500 (CD)] gives two texts, while [(A) 20 (V)] stays one.
      for (const Token& item : operands[count - 1].items)
      {
        // cairo moves between texts drawn apart by a displacement; a
        // kerning adjustment within a text stays far smaller.
        if (item.kind == Token::Kind::kNumber && std::abs(item.number) > 100)
        {
          new_text();
        }
        else if (item.kind == Token::Kind::kString)
        {
          show(item.text);
        }
      }
    }
    operands.clear();
  }
  // Positioning starts entries that may never receive a character; without this they would remain
  // as empty texts.
  std::erase_if(shown_texts, [](const PdfText& text) { return text.text.empty(); });
}
} // namespace Varo::Testing
