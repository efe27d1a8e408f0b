// Banded report layouts in millimetres, run over a data source into a page model.
//
// A layout is a paper with margins and a list of bands; each band holds named
// elements placed in millimetres from the band's top-left corner. Fillers set
// captions, pictures and expressions by element name, then Run() lays out the
// pages. Band order on a page: page header, title (first page), column header,
// detail rows (each followed by its sub-detail groups), summary (after the last
// row), page footer (bottom of every page).
#pragma once

#include <QImage>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/report/page_model.h"

namespace tq::report {

// Rows a band walks. Field names match without regard to case.
class DataSource {
 public:
  virtual ~DataSource() = default;
  virtual void First() = 0;
  virtual void Next() = 0;
  virtual bool Eof() const = 0;
  // The current row's field as text ("" for no value). Throws
  // tq::data::EngineError (or std::out_of_range) for an unknown field.
  virtual std::string FieldText(const std::string& field) const = 0;
};

// Rows held in memory (tests, work lists).
class RowsSource : public DataSource {
 public:
  RowsSource(std::vector<std::string> fields, std::vector<std::vector<std::string>> rows);
  void First() override { pos_ = 0; }
  void Next() override { if (pos_ < rows_.size()) ++pos_; }
  bool Eof() const override { return pos_ >= rows_.size(); }
  std::string FieldText(const std::string& field) const override;

 private:
  std::vector<std::string> fields_;
  std::vector<std::vector<std::string>> rows_;
  size_t pos_ = 0;
};

// Adapter for the data layer's tables and queries (anything with First, Next,
// Eof and FieldByName(name).AsString()).
template <class Dataset>
class DatasetSource : public DataSource {
 public:
  explicit DatasetSource(Dataset& ds) : ds_(ds) {}
  void First() override { ds_.First(); }
  void Next() override { ds_.Next(); }
  bool Eof() const override { return ds_.Eof(); }
  std::string FieldText(const std::string& field) const override {
    return ds_.FieldByName(field).AsString();
  }

 private:
  Dataset& ds_;
};

enum class BandKind {
  Title, PageHeader, ColumnHeader, Detail, SubDetail, GroupHeader, GroupFooter, Summary, PageFooter
};

enum class ElementKind { Label, DataText, Expression, SystemData, Shape, Image, RichText };
enum class SystemDataKind { Date, Time, DateTime, PageNumber };
enum class ShapeKind { HorizontalLine, VerticalLine, Rectangle };

class Band;

struct Element {
  std::string name;
  ElementKind kind = ElementKind::Label;
  double x = 0, y = 0, width = 0, height = 0;  // width 0: text sizes itself (x is the anchor)
  Font font;
  Align align = Align::Left;
  bool visible = true;
  // A text with a width: printed whole, in a smaller font when it is wider
  // than its box (otherwise it is cut at the box's edges).
  bool shrinkToFit = false;
  // A text without a width: the most it may take from its anchor (mm, 0 for
  // no limit); a wider text is printed whole in a smaller font that fits it.
  double room = 0;
  // A value of a column: where the next column's heading starts (mm from the
  // band's left, 0 for none), which its text never passes (page checks).
  double reach = 0;

  std::string caption;      // Label; prefix of SystemData; static text of RichText
  std::string field;        // DataText, RichText bound to a field ("" = static)
  std::string mask;         // DataText, Expression: number mask ("" = the text as it stands)
  std::string expression;   // Expression: "SUM(Query1.Valor) + SUM(Query1.Taxa)", "COUNT"
  const Band* master = nullptr;  // Expression: band whose rows it adds (default: the detail)
  bool resetAfterPrint = false;  // Expression: start again after it is printed
  SystemDataKind system = SystemDataKind::DateTime;
  ShapeKind shape = ShapeKind::HorizontalLine;
  double penWidth = 0.2;    // Shape, mm
  bool dotted = false;      // Shape
  QImage picture;           // Image
  bool stretch = true;      // Image
  bool html = false;        // RichText: caption/field holds Qt rich text
  // DataText, RichText: read the field from this source's current row instead
  // of the band's (the order layouts bind the observation to TBOrdem).
  DataSource* source = nullptr;
};

class Band {
 public:
  Band(BandKind kind, double height) : kind_(kind), height_(height) {}
  BandKind kind() const { return kind_; }
  double height() const { return height_; }
  void setHeight(double h) { height_ = h; }

  // Data of a sub-detail band; `linkMaster`/`linkDetail` name the fields that
  // must be equal for a detail row to belong to the master row (empty: all rows).
  DataSource* data = nullptr;
  std::string linkMaster, linkDetail;
  // Group header/footer: the sub-detail band it belongs to.
  const Band* owner = nullptr;
  // Summary printed on the same page as the last detail row.
  bool linkToDetail = false;
  bool visible = true;

  Element& AddLabel(const std::string& name, double x, double y, const std::string& caption,
                    Font font = {}, Align align = Align::Left, double width = 0);
  Element& AddDataText(const std::string& name, double x, double y, const std::string& field,
                       Font font = {}, Align align = Align::Left, double width = 0,
                       const std::string& mask = {});
  Element& AddExpression(const std::string& name, double x, double y,
                         const std::string& expression, const std::string& mask, Font font = {},
                         Align align = Align::Right, double width = 0);
  Element& AddSystemData(const std::string& name, double x, double y, SystemDataKind kind,
                         const std::string& prefix = {}, Font font = {},
                         Align align = Align::Left, double width = 0);
  Element& AddLine(double x1, double x2, double y, double penWidth = 0.2);
  Element& AddVerticalLine(double x, double y1, double y2, double penWidth = 0.2);
  Element& AddRectangle(const std::string& name, double x, double y, double w, double h,
                        double penWidth = 0.2);
  Element& AddImage(const std::string& name, double x, double y, double w, double h,
                    bool stretch = true);
  Element& AddRichText(const std::string& name, double x, double y, double w, double h,
                       const std::string& field, Font font = {});

  std::deque<Element>& elements() { return elements_; }
  const std::deque<Element>& elements() const { return elements_; }

 private:
  BandKind kind_;
  double height_;
  std::deque<Element> elements_;
};

enum class Orientation { Portrait, Landscape };

struct Paper {
  double width = 215.9, height = 279.4;  // mm, portrait
  static Paper Letter() { return {215.9, 279.4}; }
  static Paper Legal() { return {215.9, 355.6}; }
  static Paper A4() { return {210.0, 297.0}; }
  static Paper Custom(double w, double h) { return {w, h}; }
};

struct Margins {
  double top = 10, bottom = 10, left = 10, right = 10;
};

// Raised for a name that the layout does not hold, a bad expression, and
// a layout that cannot be laid out (a band taller than the page).
class LayoutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct RunOptions {
  // Clock of the system-data elements ("dd/mm/yyyy", "hh:mm:ss"); now when empty.
  std::string date, time;
};

class Layout {
 public:
  explicit Layout(std::string name = {}) : name_(std::move(name)) {}
  Layout(const Layout&) = delete;
  Layout& operator=(const Layout&) = delete;

  const std::string& name() const { return name_; }
  std::string title;  // the print job's name
  Paper paper;
  Orientation orientation = Orientation::Portrait;
  Margins margins;
  DataSource* data = nullptr;  // rows of the detail band; none: the detail prints once
  bool printIfEmpty = true;    // an empty data source still gives a page

  Band& AddBand(BandKind kind, double height);
  std::deque<Band>& bands() { return bands_; }
  const std::deque<Band>& bands() const { return bands_; }
  Band* FindBand(BandKind kind);
  double PageWidth() const;   // mm, after orientation
  double PageHeight() const;
  double BandWidth() const { return PageWidth() - margins.left - margins.right; }

  // Elements by name (throws LayoutError when none has it).
  Element& Get(const std::string& name);
  Element* Find(const std::string& name);
  void SetCaption(const std::string& name, const std::string& caption) { Get(name).caption = caption; }
  const std::string& Caption(const std::string& name) { return Get(name).caption; }
  void SetPicture(const std::string& name, const QImage& picture) { Get(name).picture = picture; }
  void SetExpression(const std::string& name, const std::string& expr) { Get(name).expression = expr; }

  // Every page (LayoutRun, made whole).
  PageModel Run(const RunOptions& options = {}) const;

 private:
  std::string name_;
  std::deque<Band> bands_;
};

// A run of a layout made a row at a time (a detail row, or a row of its
// sub-detail groups): pages are laid out as they are asked for, so the first
// pages of a long document, or of a long group, are there before the rest is
// read. The layout, its bands and its data sources stay as they are, and
// nothing else moves the data, until the run is done or dropped. The bands
// are checked, the data goes to its first row and the first page starts when
// the run is made (LayoutError and the data's errors are raised there and
// from each step).
class LayoutRun {
 public:
  explicit LayoutRun(const Layout& layout, const RunOptions& options = {});
  ~LayoutRun();
  LayoutRun(const LayoutRun&) = delete;
  LayoutRun& operator=(const LayoutRun&) = delete;

  // Lays out until `pages` pages are complete or the document is done.
  void Complete(int pages);
  void CompleteAll();
  bool Done() const;
  // Pages that nothing laid out later changes: every page once Done.
  int CompletePages() const;
  // The pages so far (the last one under way until Done).
  const PageModel& Model() const;
  // The whole page model (laid out to the end first).
  PageModel Take();

 private:
  struct Steps;
  std::unique_ptr<Steps> steps_;
};

}  // namespace tq::report
