/*
 * Lays out a banded report as pages of items placed in millimetres on the paper. Engine walks the
 * layout's bands against its data: each new page gets page headers, the title on the first page
 * only, and column headers; each data row gets the detail band and then its sub-detail groups, one
 * row per step; after the last row come the summaries, and every page gets its footers when it
 * closes. Expression elements gather sums and counts as the rows of their master band are placed,
 * and print through their masks. LayoutRun starts an Engine in its constructor and steps it, so
 * pages can be read as they complete before the whole model is taken.
 */
#include "platform/report/layout.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/system/ascii.h"
#include "platform/system/money.h"
#include "platform/system/value_formats.h"

namespace tq::report {

using tq::values::FormatFloat;
using tq::values::Money;
using tq::values::ParseDecimalOrZero;

namespace {

// Field names match whatever their ASCII case; texts of different lengths never match.
bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return tq::ascii::ToLower(x) ==
                  tq::ascii::ToLower(y);
         });
}

// A mask that prints two decimals prints an amount.
bool MoneyMask(const std::string& mask) { return !mask.empty() && tq::values::FixedDecimals(mask) == 2; }

// Strips only blanks and tabs; a text of nothing but these gives an empty string.
std::string Trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

std::string Upper(std::string s) {
  for (char& c : s) c = tq::ascii::ToUpper(c);
  return s;
}

// "Query1.Totval" -> "Totval"
std::string FieldPart(const std::string& ref) {
  const size_t dot = ref.rfind('.');
  return Trim(dot == std::string::npos ? ref : ref.substr(dot + 1));
}

// One term of an expression: SUM(field), COUNT, a number or a field's value.
struct Term {
  // A term's sign comes from the operators before it: "SUM(Query1.Totval) - 2" gives a Sum of
  // Totval with sign 1 and the Number 2 with sign -1.
  enum Kind { Sum, Count, Number, Value } kind = Number;
  double sign = 1;
  std::string field;
  double number = 0;
  std::string text;  // Number: as written
};

std::vector<Term> ParseExpression(const std::string& text) {
  std::vector<Term> terms;
  size_t i = 0;
  double sign = 1;
  bool expectTerm = true;
  auto fail = [&] { throw LayoutError("Expressão inválida: " + text); };
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == '\t') { ++i; continue; }
    if (c == '+' || c == '-') {
      // An operator after a term starts the next term; further operators before that term multiply
      // its sign, so "5 - -3" adds 3.
      if (!expectTerm && !terms.empty()) { expectTerm = true; sign = c == '-' ? -1 : 1; }
      else if (expectTerm) sign *= c == '-' ? -1 : 1;
      ++i;
      continue;
    }
    if (!expectTerm) fail();
    size_t j = i;
    while (j < text.size() && text[j] != '+' && text[j] != '-' && text[j] != '(') ++j;
    Term t;
    t.sign = sign;
    std::string word = Upper(Trim(text.substr(i, j - i)));
    if (j < text.size() && text[j] == '(') {
      const size_t close = text.find(')', j);
      if (close == std::string::npos) fail();
      const std::string arg = Trim(text.substr(j + 1, close - j - 1));
      // Only SUM and COUNT take parentheses; COUNT ignores its argument, and any other name before
      // '(' is refused.
      if (word == "SUM") { t.kind = Term::Sum; t.field = FieldPart(arg); if (t.field.empty()) fail(); }
      else if (word == "COUNT") t.kind = Term::Count;
      else fail();
      i = close + 1;
    } else {
      const std::string raw = Trim(text.substr(i, j - i));
      if (Upper(raw) == "COUNT") {
        t.kind = Term::Count;
      } else if (!raw.empty() && (tq::ascii::IsDigit(raw[0]))) {
        t.kind = Term::Number;
        try { t.number = ParseDecimalOrZero(raw); } catch (...) { fail(); }
        t.text = raw;
      } else if (!raw.empty()) {
        t.kind = Term::Value;
        t.field = FieldPart(raw);
      } else {
        fail();
      }
      i = j;
    }
    terms.push_back(t);
    sign = 1;
    expectTerm = false;
  }
  // An empty expression or one ending in an operator is refused.
  if (terms.empty() || expectTerm) fail();
  return terms;
}

// One point is 1/72 inch: 10 pt gives 25.4 * 10 / 72 = 3.53 mm.
double MmFromPoints(double pt) { return pt * 25.4 / 72.0; }

// Holds a reference to the layout, which must outlive it; expressions are keyed by the address of
// their elements.
class Engine {
 public:
  Engine(const Layout& layout, const RunOptions& options) : L_(layout) {
    const QDateTime now = QDateTime::currentDateTime();
    date_ = options.date.empty() ? now.toString("dd/MM/yyyy").toStdString() : options.date;
    time_ = options.time.empty() ? now.toString("hh:mm:ss").toStdString() : options.time;
    model_.title = layout.title;
    model_.paperWidth = layout.PageWidth();
    model_.paperHeight = layout.PageHeight();
    for (const Band& b : layout.bands()) {
      // The detail is the first Detail band, visible or not; Start then decides from its
      // visibility whether rows print.
      if (b.kind() == BandKind::Detail && !detail_) detail_ = &b;
      if (b.kind() == BandKind::PageFooter && b.visible) footerHeight_ += b.height();
    }
    for (const Band& b : layout.bands())
      for (const Element& e : b.elements())
        if (e.kind == ElementKind::Expression) {
          Expr& x = exprs_[&e];
          x.terms = ParseExpression(e.expression);
          // An expression without a master counts the detail band's rows; a parse error here makes
          // the constructor throw.
          x.master = e.master ? e.master : detail_;
          x.money = MoneyMask(e.mask);
        }
  }

  // Checks the bands, goes to the first row and starts the first page.
  void Start() {
    // A band taller than the room between the margins and the footers could never fit, and each
    // new page would overflow again, so it is refused before anything is laid out.
    const double usable = L_.PageHeight() - L_.margins.top - L_.margins.bottom - footerHeight_;
    for (const Band& b : L_.bands())
      if (b.visible && b.kind() != BandKind::PageFooter && b.height() > usable + 1e-6)
        throw LayoutError("A faixa de " + FormatFloat("0.##", b.height()) +
                          " mm não cabe na página do relatório " + L_.name());
    src_ = L_.data;
    if (src_) src_->First();
    const bool empty = src_ && src_->Eof();
    // With no rows and printIfEmpty off, the model keeps no pages at all.
    if (empty && !L_.printIfEmpty) {
      done_ = true;
      return;
    }
    NewPage();
    rowsDone_ = !detail_ || !detail_->visible;
    // Without a data source the visible detail still prints once; the next Step ends that row and
    // marks the rows done.
    if (!rowsDone_ && !src_) BeginRow(nullptr);  // the detail prints once
  }

  // Lays out the next detail row, or the next row of its sub-detail groups;
  // after the last one, the summaries and the last page's footer. False once
  // the document is done.
  bool Step() {
    if (done_) return false;
    if (inRow_) {
      if (StepSubDetails()) return true;
      EndRow();
      if (src_) src_->Next();
      else rowsDone_ = true;
      return true;
    }
    // Here rowsDone_ is false only when a source exists, since the row begun without one always
    // ends by setting it.
    if (!rowsDone_ && !src_->Eof()) {
      BeginRow(src_);
      return true;
    }
    for (const Band& b : L_.bands())
      if (b.kind() == BandKind::Summary && b.visible) {
        // The space asked for is the height of all linked summaries together, so the last row
        // moves to a page where each of them can follow it.
        if (b.linkToDetail) KeepLastRowWith(LinkedSummaryHeight());
        PlaceBand(b, src_);
      }
    ClosePage();
    done_ = true;
    return false;
  }

  bool Done() const { return done_; }
  // The pages no later row can change: all but the page under way.
  int CompletePages() const {
    const int pages = static_cast<int>(model_.pages.size());
    return done_ ? pages : std::max(0, pages - 1);
  }
  const PageModel& Model() const { return model_; }
  PageModel Take() { return std::move(model_); }

 private:
  // Per expression element: its parsed terms, the band whose rows it counts, and the running sums,
  // amounts and row count.
  struct Expr {
    std::vector<Term> terms;
    const Band* master = nullptr;
    // A money expression (its mask prints two decimals): each term is the
    // amount as the mask prints it, to the cent, and the sums are whole
    // cents, so that the total is the sum of the amounts printed.
    bool money = false;
    std::vector<double> sums;
    std::vector<Money> amounts;
    long long count = 0;
  };

  double LinkedSummaryHeight() const {
    double h = 0;
    for (const Band& b : L_.bands())
      if (b.kind() == BandKind::Summary && b.visible && b.linkToDetail) h += b.height();
    return h;
  }

  // A detail row (its sub-detail groups follow, a row at a time); remembers
  // where it starts so a linked summary can take it along to a new page.
  void BeginRow(DataSource* src) {
    // Recorded before placing: a row that starts a fresh page, or breaks to one, is already first
    // on its page and moving it would gain nothing.
    const bool wasFresh = freshPage_;
    const size_t pagesBefore = model_.pages.size();
    Accumulate(*detail_, src);  // a running total in the row includes the row
    auto items = Build(*detail_, src);
    Place(*detail_, std::move(items), 0);
    const bool broke = model_.pages.size() != pagesBefore;
    rowPage_ = model_.pages.size() - 1;
    // CountItems must skip exactly what Build skips, or the start of the row among the page's
    // items would be wrong.
    rowStart_ = model_.pages.back().items.size() - CountItems(*detail_);
    rowTop_ = y_ - detail_->height();
    rowMovable_ = !wasFresh && !broke;
    master_ = src;
    inRow_ = true;
    sub_ = 0;
    subStarted_ = false;
  }

  void EndRow() {
    // When the row's groups spilled onto a later page, its first items are no longer on the last
    // page, so it can no longer be moved.
    if (model_.pages.size() - 1 != rowPage_) rowMovable_ = false;
    inRow_ = false;
  }

  size_t CountItems(const Band& band) const {
    size_t n = 0;
    for (const Element& e : band.elements())
      if (e.visible && !(e.kind == ElementKind::Image && e.picture.isNull())) ++n;
    return n;
  }

  // Moves the last detail row (and its groups) to a new page when `need` mm
  // would not fit after it.
  void KeepLastRowWith(double need) {
    // Item positions are absolute on the old page, so the moved items are shifted by the new top
    // minus the row's old top; ClosePage runs after the row is taken off, so the footers land on
    // the page the row left.
    const double limit = L_.PageHeight() - L_.margins.bottom - footerHeight_;
    if (y_ + need <= limit + 1e-6 || !rowMovable_) return;
    Page& page = model_.pages.back();
    std::vector<PageItem> moved(std::make_move_iterator(page.items.begin() + rowStart_),
                                std::make_move_iterator(page.items.end()));
    page.items.erase(page.items.begin() + rowStart_, page.items.end());
    const double rowHeight = y_ - rowTop_;
    y_ = rowTop_;
    ClosePage();
    NewPage();
    Put(std::move(moved), y_ - rowTop_);
    y_ += rowHeight;
    freshPage_ = false;
  }

  // The next step of the current row's sub-detail groups, in band order:
  // each group's headers, then one of its rows at a time (the master's
  // current row is kept; values of the master are read before each row is
  // placed), then its footers. False when every group is done.
  bool StepSubDetails() {
    // Each call resumes from sub_ and the data source's current position; the explicit Next before
    // returning is needed because the return skips the loop's own Next.
    const auto& bands = L_.bands();
    for (; sub_ < bands.size(); ++sub_, subStarted_ = false) {
      const Band& sub = bands[sub_];
      if (sub.kind() != BandKind::SubDetail || !sub.visible) continue;
      if (!subStarted_) {
        subStarted_ = true;
        for (const Band& h : bands)
          if (h.kind() == BandKind::GroupHeader && h.owner == &sub && h.visible) PlaceBand(h, master_);
        key_.clear();
        // With no master link, key_ stays empty; a group with a detail link then keeps only rows
        // whose link field is empty.
        if (!sub.linkMaster.empty() && master_) key_ = Text(master_, sub.linkMaster);
        if (sub.data) sub.data->First();
      }
      if (sub.data)
        for (; !sub.data->Eof(); sub.data->Next()) {
          if (!sub.linkDetail.empty() && Text(sub.data, sub.linkDetail) != key_) continue;
          Accumulate(sub, sub.data);
          PlaceBand(sub, sub.data);
          sub.data->Next();
          return true;
        }
      for (const Band& f : bands)
        if (f.kind() == BandKind::GroupFooter && f.owner == &sub && f.visible) PlaceBand(f, master_);
    }
    return false;
  }

  // Adds the current row of `band`'s data to the expressions that count it.
  void Accumulate(const Band& band, DataSource* src) {
    // The count rises even without a source, so the detail printed once without data counts as one
    // row.
    for (auto& [el, x] : exprs_) {
      if (x.master != &band) continue;
      Reset(x, false);
      ++x.count;
      for (size_t k = 0; k < x.terms.size(); ++k) {
        if (x.terms[k].kind != Term::Sum || !src) continue;
        const std::string text = Text(src, x.terms[k].field);
        if (x.money) x.amounts[k] += Money::ParseOrZero(text);
        else x.sums[k] += ParseDecimalOrZero(text);
      }
    }
  }

  // The sums sized to the terms; emptied when `clear`.
  static void Reset(Expr& x, bool clear) {
    // Sizes the sums lazily, so an expression printed before any row was counted reads zeros.
    if (clear || x.sums.size() != x.terms.size()) x.sums.assign(x.terms.size(), 0.0);
    if (clear || x.amounts.size() != x.terms.size()) x.amounts.assign(x.terms.size(), Money());
    if (clear) x.count = 0;
  }

  // A source past its end gives empty texts.
  static std::string Text(DataSource* src, const std::string& field) {
    // An unknown field is left to the source: RowsSource throws out_of_range for it.
    if (!src || src->Eof()) return {};
    return src->FieldText(field);
  }

  // The expression's text through its mask.
  std::string ExprText(const Element& e, DataSource* src) {
    // In doubles 0.1 + 0.2 is not exactly 0.3; summing Money amounts keeps a money total equal to
    // the cents of the amounts printed. COUNT in a money expression is the count as whole units: 3
    // rows give 300 cents.
    Expr& x = exprs_.at(&e);
    Reset(x, false);
    std::string text;
    if (x.money) {
      Money v;
      for (size_t k = 0; k < x.terms.size(); ++k) {
        const Term& t = x.terms[k];
        Money term;
        switch (t.kind) {
          case Term::Sum: term = x.amounts[k]; break;
          case Term::Count: term = Money::FromCents(x.count * 100); break;
          case Term::Number: term = Money::ParseOrZero(t.text); break;
          case Term::Value: term = Money::ParseOrZero(Text(src, t.field)); break;
        }
        v += t.sign < 0 ? -term : term;
      }
      text = v.Format(e.mask);
    } else {
      double v = 0;
      for (size_t k = 0; k < x.terms.size(); ++k) {
        const Term& t = x.terms[k];
        switch (t.kind) {
          case Term::Sum: v += t.sign * x.sums[k]; break;
          case Term::Count: v += t.sign * static_cast<double>(x.count); break;
          case Term::Number: v += t.sign * t.number; break;
          case Term::Value: v += t.sign * ParseDecimalOrZero(Text(src, t.field)); break;
        }
      }
      // With no mask a plain number prints with up to fourteen decimals and no trailing zeros.
      text = FormatFloat(e.mask.empty() ? "0.##############" : e.mask, v);
    }
    // An expression marked resetAfterPrint starts again from zero after each print, which gives
    // totals per group or per page.
    if (e.resetAfterPrint) Reset(x, true);
    return text;
  }

  static double TextHeight(const Element& e) {
    return e.height > 0 ? e.height : MmFromPoints(e.font.pointSize) * 1.2;
  }

  // The band's items at y = 0 of the band, x on the paper.
  std::vector<PageItem> Build(const Band& band, DataSource* src) {
    // Items are built at band-relative y so the same items can be put at any cursor; x already
    // includes the left margin.
    std::vector<PageItem> out;
    const double ox = L_.margins.left;
    for (const Element& e : band.elements()) {
      if (!e.visible) continue;
      auto text = [&](std::string s) {
        TextItem t;
        t.element = e.name;
        t.text = std::move(s);
        t.x = ox + e.x;
        t.y = e.y;
        t.width = e.width;
        t.height = TextHeight(e);
        t.font = e.font;
        t.align = e.align;
        t.shrinkToFit = e.shrinkToFit;
        t.room = e.room;
        // A reach of zero or less stays 0; any other reach is turned into a paper x like the
        // element's own x.
        t.reach = e.reach > 0 ? ox + e.reach : 0;
        out.emplace_back(std::move(t));
      };
      switch (e.kind) {
        case ElementKind::Label:
          text(e.caption);
          break;
        case ElementKind::DataText: {
          std::string v = Text(e.source ? e.source : src, e.field);
          // An amount is read to the cent: a number no amount holds is refused
          // by name, as the sums refuse it, never printed as digits.
          if (MoneyMask(e.mask) && !Trim(v).empty()) v = Money::ParseOrZero(v).Format(e.mask);
          else if (!e.mask.empty() && !Trim(v).empty()) v = tq::values::FormatNumberText(e.mask, v);
          text(v);
          break;
        }
        case ElementKind::Expression: {
          text(ExprText(e, src));
          break;
        }
        case ElementKind::SystemData: {
          std::string v;
          switch (e.system) {
            case SystemDataKind::Date: v = date_; break;
            case SystemDataKind::Time: v = time_; break;
            case SystemDataKind::DateTime: v = date_ + " " + time_; break;
            // The page under way is the last in the model, so its number is the count of pages;
            // footers print before the next page is added.
            case SystemDataKind::PageNumber: v = std::to_string(model_.pages.size()); break;
          }
          text(e.caption + v);
          break;
        }
        case ElementKind::Shape:
          if (e.shape == ShapeKind::Rectangle) {
            RectItem r{ox + e.x, e.y, e.width, e.height, e.penWidth, false};
            out.emplace_back(r);
          } else if (e.shape == ShapeKind::HorizontalLine) {
            out.emplace_back(LineItem{ox + e.x, e.y, ox + e.x + e.width, e.y, e.penWidth, e.dotted});
          } else {
            out.emplace_back(LineItem{ox + e.x, e.y, ox + e.x, e.y + e.height, e.penWidth, e.dotted});
          }
          break;
        case ElementKind::Image:
          // An image without a picture gives no item, as CountItems also counts.
          if (!e.picture.isNull())
            out.emplace_back(ImageItem{e.name, e.picture, ox + e.x, e.y, e.width, e.height, e.stretch});
          break;
        case ElementKind::RichText: {
          RichTextItem r;
          r.element = e.name;
          r.text = e.field.empty() ? e.caption : Text(e.source ? e.source : src, e.field);
          r.html = e.html;
          r.x = ox + e.x;
          r.y = e.y;
          r.width = e.width;
          r.height = e.height;
          r.font = e.font;
          out.emplace_back(std::move(r));
          break;
        }
      }
    }
    return out;
  }

  void PlaceBand(const Band& band, DataSource* src) {
    if (!band.visible) return;
    Place(band, Build(band, src), 0);
  }

  // Puts items built for `band` at the cursor, starting a new page first when
  // the band (plus `keepWith` mm that must follow it) does not fit.
  void Place(const Band& band, std::vector<PageItem> items, double keepWith) {
    // A fresh page takes the band even when it does not fit, so a band taller than the room left
    // under the headers cannot make pages forever.
    if (!band.visible) return;
    const double limit = L_.PageHeight() - L_.margins.bottom - footerHeight_;
    if (y_ + band.height() + keepWith > limit + 1e-6 && !freshPage_) {
      ClosePage();
      NewPage();
    }
    Put(std::move(items), y_);
    y_ += band.height();
    freshPage_ = false;
  }

  // Lines carry two y values, both shifted; every other item has one.
  void Put(std::vector<PageItem> items, double top) {
    Page& page = model_.pages.back();
    for (PageItem& it : items) {
      std::visit([&](auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, LineItem>) { v.y1 += top; v.y2 += top; }
        else v.y += top;
      }, it);
      page.items.push_back(std::move(it));
    }
  }

  void NewPage() {
    Page p;
    // Pages are numbered from 1 in the order they are added.
    p.number = static_cast<int>(model_.pages.size()) + 1;
    model_.pages.push_back(std::move(p));
    y_ = L_.margins.top;
    const bool first = model_.pages.size() == 1;
    auto headers = [&](BandKind kind) {
      for (const Band& b : L_.bands())
        if (b.kind() == kind && b.visible) {
          // Page headers, the title and column headers read the layout's main data source at its
          // current row.
          Put(Build(b, L_.data), y_);
          y_ += b.height();
        }
    };
    headers(BandKind::PageHeader);
    if (first) headers(BandKind::Title);
    headers(BandKind::ColumnHeader);
    freshPage_ = true;
  }

  void ClosePage() {
    // Footers stack down from the bottom margin less their total height: on a 297 mm page with a
    // 10 mm margin and 15 mm of footers, they start at 272 mm.
    double y = L_.PageHeight() - L_.margins.bottom - footerHeight_;
    for (const Band& b : L_.bands())
      if (b.kind() == BandKind::PageFooter && b.visible) {
        Put(Build(b, L_.data), y);
        y += b.height();
      }
  }

  const Layout& L_;
  PageModel model_;
  DataSource* src_ = nullptr;
  bool rowsDone_ = false, done_ = false;
  // The detail row under way: its master row, the sub-detail band reached
  // (an index of the layout's bands), whether its group began, its link key.
  bool inRow_ = false, subStarted_ = false;
  DataSource* master_ = nullptr;
  size_t sub_ = 0;
  std::string key_;
  const Band* detail_ = nullptr;
  // The total height of visible page footers, kept clear at the foot of every page.
  double footerHeight_ = 0;
  double y_ = 0;
  // True while the page holds only its headers; Place never breaks such a page, and a row begun on
  // it is never moved.
  bool freshPage_ = true;
  // The page of the current row, the index of its first item on that page, and its top y, used to
  // move it along with a linked summary.
  size_t rowPage_ = 0, rowStart_ = 0;
  double rowTop_ = 0;
  bool rowMovable_ = false;
  std::string date_, time_;
  std::unordered_map<const Element*, Expr> exprs_;
};

}  // namespace

RowsSource::RowsSource(std::vector<std::string> fields, std::vector<std::vector<std::string>> rows)
    : fields_(std::move(fields)), rows_(std::move(rows)) {}

std::string RowsSource::FieldText(const std::string& field) const {
  // A row missing the field's column, or a position past the rows, reads as empty; a field not
  // among the names throws.
  for (size_t k = 0; k < fields_.size(); ++k)
    if (SameName(fields_[k], field)) return pos_ < rows_.size() && k < rows_[pos_].size() ? rows_[pos_][k] : std::string();
  throw std::out_of_range("Campo inexistente: " + field);
}

Element& Band::AddLabel(const std::string& name, double x, double y, const std::string& caption,
                        Font font, Align align, double width) {
  Element& e = elements_.emplace_back();
  e.name = name; e.kind = ElementKind::Label; e.x = x; e.y = y; e.width = width;
  e.caption = caption; e.font = font; e.align = align;
  return e;
}

Element& Band::AddDataText(const std::string& name, double x, double y, const std::string& field,
                           Font font, Align align, double width, const std::string& mask) {
  // Built from a label with an empty caption, then given its kind, field and mask.
  Element& e = AddLabel(name, x, y, {}, font, align, width);
  e.kind = ElementKind::DataText;
  e.field = field;
  e.mask = mask;
  return e;
}

Element& Band::AddExpression(const std::string& name, double x, double y,
                             const std::string& expression, const std::string& mask, Font font,
                             Align align, double width) {
  Element& e = AddLabel(name, x, y, {}, font, align, width);
  e.kind = ElementKind::Expression;
  e.expression = expression;
  e.mask = mask;
  return e;
}

Element& Band::AddSystemData(const std::string& name, double x, double y, SystemDataKind kind,
                             const std::string& prefix, Font font, Align align, double width) {
  // The caption of a system datum is printed before its value, as in "Página " followed by the
  // number.
  Element& e = AddLabel(name, x, y, prefix, font, align, width);
  e.kind = ElementKind::SystemData;
  e.system = kind;
  return e;
}

Element& Band::AddLine(double x1, double x2, double y, double penWidth) {
  Element& e = elements_.emplace_back();
  e.kind = ElementKind::Shape; e.shape = ShapeKind::HorizontalLine;
  // A horizontal line is stored as its start and width, so the end is x1 plus the width.
  e.x = x1; e.y = y; e.width = x2 - x1; e.penWidth = penWidth;
  return e;
}

Element& Band::AddVerticalLine(double x, double y1, double y2, double penWidth) {
  Element& e = elements_.emplace_back();
  e.kind = ElementKind::Shape; e.shape = ShapeKind::VerticalLine;
  e.x = x; e.y = y1; e.height = y2 - y1; e.penWidth = penWidth;
  return e;
}

Element& Band::AddRectangle(const std::string& name, double x, double y, double w, double h,
                            double penWidth) {
  Element& e = elements_.emplace_back();
  e.name = name; e.kind = ElementKind::Shape; e.shape = ShapeKind::Rectangle;
  e.x = x; e.y = y; e.width = w; e.height = h; e.penWidth = penWidth;
  return e;
}

Element& Band::AddImage(const std::string& name, double x, double y, double w, double h,
                        bool stretch) {
  Element& e = elements_.emplace_back();
  e.name = name; e.kind = ElementKind::Image;
  e.x = x; e.y = y; e.width = w; e.height = h; e.stretch = stretch;
  return e;
}

Element& Band::AddRichText(const std::string& name, double x, double y, double w, double h,
                           const std::string& field, Font font) {
  Element& e = elements_.emplace_back();
  e.name = name; e.kind = ElementKind::RichText;
  e.x = x; e.y = y; e.width = w; e.height = h; e.field = field; e.font = font;
  return e;
}

Band& Layout::AddBand(BandKind kind, double height) { return bands_.emplace_back(kind, height); }

// Returns the first band of that kind, or null when there is none.
Band* Layout::FindBand(BandKind kind) {
  for (Band& b : bands_)
    if (b.kind() == kind) return &b;
  return nullptr;
}

double Layout::PageWidth() const {
  // Landscape swaps the paper's width and height.
  return orientation == Orientation::Portrait ? paper.width : paper.height;
}
double Layout::PageHeight() const {
  return orientation == Orientation::Portrait ? paper.height : paper.width;
}

Element* Layout::Find(const std::string& name) {
  for (Band& b : bands_)
    for (Element& e : b.elements())
      if (!e.name.empty() && e.name == name) return &e;
  return nullptr;
}

Element& Layout::Get(const std::string& name) {
  if (Element* e = Find(name)) return *e;
  throw LayoutError("O relatório " + name_ + " não tem o elemento " + name);
}

PageModel Layout::Run(const RunOptions& options) const {
  LayoutRun run(*this, options);
  run.CompleteAll();
  return run.Take();
}

// Derives from Engine only to give LayoutRun's declared step type a body built on it.
struct LayoutRun::Steps : Engine {
  using Engine::Engine;
};

LayoutRun::LayoutRun(const Layout& layout, const RunOptions& options)
    : steps_(std::make_unique<Steps>(layout, options)) {
  // Starting here means that a bad expression or a band too tall for the page makes construction
  // throw.
  steps_->Start();
}

LayoutRun::~LayoutRun() = default;

bool LayoutRun::Done() const { return steps_->Done(); }
int LayoutRun::CompletePages() const { return steps_->CompletePages(); }
const PageModel& LayoutRun::Model() const { return steps_->Model(); }

// Steps only until at least `pages` pages are complete, so early pages can be shown while later
// rows wait.
void LayoutRun::Complete(int pages) {
  while (!steps_->Done() && steps_->CompletePages() < pages) steps_->Step();
}

void LayoutRun::CompleteAll() {
  while (steps_->Step()) {
  }
}

PageModel LayoutRun::Take() {
  // The model is finished before it is moved out; afterwards Model reads an emptied model.
  CompleteAll();
  return steps_->Take();
}

std::vector<const TextItem*> PageModel::Texts(int pageIndex, const std::string& element) const {
  std::vector<const TextItem*> out;
  // pages.at throws for a page index out of range; an empty element name keeps every text on the
  // page.
  for (const PageItem& it : pages.at(pageIndex).items)
    if (const auto* t = std::get_if<TextItem>(&it))
      if (element.empty() || t->element == element) out.push_back(t);
  return out;
}

std::vector<std::string> PageModel::TextsOf(int pageIndex) const {
  std::vector<std::string> out;
  for (const TextItem* t : Texts(pageIndex)) out.push_back(t->text);
  return out;
}

}  // namespace tq::report
