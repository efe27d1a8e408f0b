// A laid-out document: pages of positioned texts, lines, boxes and images, in
// millimetres from the top-left corner of the paper.
#pragma once

#include <QImage>
#include <string>
#include <variant>
#include <vector>

namespace tq::report {

struct Font {
  std::string family = "Arial";
  double pointSize = 10;
  bool bold = false;
  bool italic = false;
  bool underline = false;
};

enum class Align { Left, Right, Center, Justify };

// A single-line text. With width 0 the text sizes itself and x is its anchor:
// the left edge, the right edge or the centre, by alignment; with a `room`
// too, a text wider than its room prints whole in a smaller font that fits
// it, at the same anchor. With a width the text stands in that box, aligned
// inside it and cut at its edges, unless `shrinkToFit` asks for a smaller
// font where the whole text is wider.
struct TextItem {
  std::string element;  // name of the layout element that made it ("" for none)
  std::string text;     // UTF-8
  double x = 0, y = 0, width = 0, height = 0;
  Font font;
  Align align = Align::Left;
  bool shrinkToFit = false;
  double room = 0;  // mm, for a self-sizing text (0: none)
  double reach = 0;  // mm from the paper's left: a column's value ends before it (0: none)
};

// A text in a fixed box, wrapped at the box's width and cut at its height.
// `html` texts are rich text (Qt's HTML subset); others are plain with line breaks.
struct RichTextItem {
  std::string element;
  std::string text;
  bool html = false;
  double x = 0, y = 0, width = 0, height = 0;
  Font font;
};

struct LineItem {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double penWidth = 0.2;  // mm
  bool dotted = false;
};

struct RectItem {
  double x = 0, y = 0, width = 0, height = 0;
  double penWidth = 0.2;  // 0: no outline
  bool filled = false;    // black fill
};

// A picture drawn into a box: stretched to it, or at its own size (at 96 dpi)
// from the box's top-left corner, cut at the box.
struct ImageItem {
  std::string element;
  QImage image;
  double x = 0, y = 0, width = 0, height = 0;
  bool stretch = true;
};

using PageItem = std::variant<TextItem, RichTextItem, LineItem, RectItem, ImageItem>;

struct Page {
  int number = 1;
  std::vector<PageItem> items;
};

struct PageModel {
  std::string title;  // the print job's name
  double paperWidth = 215.9, paperHeight = 279.4;  // mm, as the page is seen
  std::vector<Page> pages;

  // Texts of a page whose element name is `element`, in order.
  std::vector<const TextItem*> Texts(int pageIndex, const std::string& element = {}) const;
  // All plain texts of a page, in order.
  std::vector<std::string> TextsOf(int pageIndex) const;
};

}  // namespace tq::report
