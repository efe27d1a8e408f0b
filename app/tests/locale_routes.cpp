// The program's routes of amounts, run once under whatever locale the
// environment gives (the application object sets the C library's locale from
// it, and Qt's system locale follows it, as at the office program's start;
// the program's own locale, Qt's default, is Brazilian Portuguese whatever
// the environment's),
// over a copy of a seeded data folder:
//   tq_locale_routes <seeded data folder> <output folder>
// It writes into the output folder what each route left: results.tsv (one
// "name<TAB>value" line each: texts the windows showed, values as the table
// files hold them, read with SQLite itself) and every document it printed,
// one file per document and output (<document>.preview, .txt, .html). Today's
// date and the clock's time are written as <hoje> and <hora>, so that runs
// of the same day compare. Comparing runs is the test's (locale_routes_test).
#include <sqlite3.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QToolButton>

#include <charconv>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "output/preview/preview_filler.h"
#include "platform/data/schema.h"
#include "platform/data/text_order.h"
#include "platform/report/page_model.h"
#include "platform/system/ascii.h"
#include "platform/system/paths.h"
#include "platform/ui/application.h"
#include "platform/ui/edits.h"
#include "platform/ui/message_box.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/text.h"
#include "testing/program_run.h"

namespace {

namespace fs = std::filesystem;
using tq::testing::ProgramRun;

std::string Number(double v) {
  char buf[64];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

// The day this process began: a window opened before midnight shows it.
const QDate kFirstDay = QDate::currentDate();

// Today's date and the clock's times (hh:mm:ss), which differ between runs
// only by the moment they ran, in bytes of any encoding (they are ASCII): the
// bytes around them are left alone. Every day since the process began is
// today's date to a run that went on past midnight.
std::string MaskClock(const std::string& bytes) {
  std::string out = bytes;
  for (QDate day = kFirstDay; day <= QDate::currentDate(); day = day.addDays(1)) {
    const std::string today = day.toString(QStringLiteral("dd/MM/yyyy")).toStdString();
    for (size_t at = out.find(today); at != std::string::npos; at = out.find(today, at))
      out.replace(at, today.size(), "<hoje>");
  }
  auto digit = [&out](size_t i) { return i < out.size() && out[i] >= '0' && out[i] <= '9'; };
  for (size_t i = 0; i + 8 <= out.size(); ++i) {
    if (digit(i) && digit(i + 1) && out[i + 2] == ':' && digit(i + 3) && digit(i + 4) && out[i + 5] == ':' &&
        digit(i + 6) && digit(i + 7) && !digit(i + 8) && (i == 0 || !digit(i - 1)))
      out.replace(i, 8, "<hora>");
  }
  return out;
}

// A page model as text: every item with its place, size and font, an image
// by its size and a digest of its pixels.
std::string PagesText(const std::vector<tq::report::PageModel>& models) {
  std::ostringstream s;
  auto font = [&s](const tq::report::Font& f) {
    s << f.family << ' ' << Number(f.pointSize) << (f.bold ? " b" : "") << (f.italic ? " i" : "")
      << (f.underline ? " u" : "");
  };
  for (const tq::report::PageModel& m : models) {
    s << "model " << m.title << ' ' << Number(m.paperWidth) << 'x' << Number(m.paperHeight) << '\n';
    for (const tq::report::Page& page : m.pages) {
      s << "page " << page.number << '\n';
      for (const tq::report::PageItem& item : page.items) {
        if (const auto* t = std::get_if<tq::report::TextItem>(&item)) {
          s << "text " << t->element << " [" << t->text << "] " << Number(t->x) << ' ' << Number(t->y) << ' '
            << Number(t->width) << ' ' << Number(t->height) << ' ' << static_cast<int>(t->align) << ' '
            << Number(t->room) << ' ' << Number(t->reach) << (t->shrinkToFit ? " shrink " : " ");
          font(t->font);
        } else if (const auto* r = std::get_if<tq::report::RichTextItem>(&item)) {
          s << "rich " << r->element << " [" << r->text << "] " << (r->html ? "html " : "") << Number(r->x) << ' '
            << Number(r->y) << ' ' << Number(r->width) << ' ' << Number(r->height) << ' ';
          font(r->font);
        } else if (const auto* l = std::get_if<tq::report::LineItem>(&item)) {
          s << "line " << Number(l->x1) << ' ' << Number(l->y1) << ' ' << Number(l->x2) << ' ' << Number(l->y2) << ' '
            << Number(l->penWidth) << (l->dotted ? " dotted" : "");
        } else if (const auto* b = std::get_if<tq::report::RectItem>(&item)) {
          s << "rect " << Number(b->x) << ' ' << Number(b->y) << ' ' << Number(b->width) << ' ' << Number(b->height)
            << ' ' << Number(b->penWidth) << (b->filled ? " filled" : "");
        } else if (const auto* i = std::get_if<tq::report::ImageItem>(&item)) {
          const QImage& img = i->image;
          const QByteArray pixels(reinterpret_cast<const char*>(img.constBits()), img.sizeInBytes());
          s << "image " << i->element << ' ' << Number(i->x) << ' ' << Number(i->y) << ' ' << Number(i->width) << ' '
            << Number(i->height) << ' ' << img.width() << 'x' << img.height() << ' '
            << QCryptographicHash::hash(pixels, QCryptographicHash::Sha1).toHex().toStdString();
        }
        s << '\n';
      }
    }
  }
  return s.str();
}

// Where the documents are printed to files.
constexpr char kReports[] = "C:\\Tramelquin2007\\Relatorios\\";

enum class Out { Preview, Text, Html };
const char* Extension(Out o) { return o == Out::Preview ? "preview" : o == Out::Text ? "txt" : "html"; }

class Routes {
 public:
  Routes(const fs::path& seeded, const fs::path& out) : run_(seeded), out_(out) {
    results_.open(out_ / "results.tsv", std::ios::binary);
    tq::output::preview::SetPreviewHook([this](const tq::report::PageModel& m) { pages_.push_back(m); });
    fs::create_directories(tq::sys::ResolvePath(std::string(kReports) + "x").parent_path());
  }
  ~Routes() { tq::output::preview::SetPreviewHook({}); }

  void Run() {
    Environment();
    QtTexts();
    TypedAmountStored();
    StoredAmountShownAndSavedAgain();
    OrderBilled();
    ReceiptWords();
    Documents();
    // A box naming a file of this run names it from the run's own folder.
    const QString root = QString::fromStdString(run_.DataDir().parent_path().parent_path().string());
    for (QString box : run_.Boxes().texts()) Say("box", box.replace(root, QStringLiteral("<run>")));
  }

 private:
  void Say(const std::string& name, const std::string& value) {
    std::string v = value;
    for (char& c : v)
      if (c == '\n' || c == '\t') c = ' ';
    results_ << name << '\t' << v << '\n';
    results_.flush();
  }
  void Say(const std::string& name, const QString& value) { Say(name, value.toStdString()); }
  void Say(const std::string& name, const char* value) { Say(name, std::string(value)); }

  // What the process runs under: the C library's and Qt's system locale.
  void Environment() {
    const char* numeric = std::setlocale(LC_NUMERIC, nullptr);
    Say("locale/numeric", numeric ? numeric : "<none>");
    Say("locale/c decimal point", std::localeconv()->decimal_point);
    Say("locale/qt", QLocale::system().name());
    Say("locale/qt decimal point", QString(QLocale::system().decimalPoint()));
  }

  // What Qt shows by the program's locale and in its own words: the
  // calendar of the invoice's issue date on 16/11/2026 (its month, its days'
  // header, its months' menu), the standard buttons of the program's boxes,
  // an input's context menu.
  void QtTexts() {
    QWidget* w = run_.Show("TTramelquin0051_0");
    Click(w, "Btn_Novo");
    auto* date = qobject_cast<tq::ui::DateEdit*>(Control(w, "Edemis"));
    if (!date) {
      Say("missing", "Edemis");
      return;
    }
    date->setText(QStringLiteral("16/11/2026"));
    date->setFocus();
    QApplication::processEvents();
    date->ShowCalendar();
    QWidget* popup = QApplication::activePopupWidget();
    auto* calendar = popup ? popup->findChild<QCalendarWidget*>() : nullptr;
    if (!calendar) {
      Say("missing", "the calendar");
      return;
    }
    auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    Say("qt texts/calendar month", month ? month->text() : QStringLiteral("<none>"));
    QStringList days, months;
    if (auto* view = calendar->findChild<QAbstractItemView*>())
      for (int c = 0; c < view->model()->columnCount(); ++c) days << view->model()->index(0, c).data().toString();
    Say("qt texts/calendar days", days.join('|'));
    if (month && month->menu())
      for (QAction* a : month->menu()->actions()) months << a->text();
    Say("qt texts/calendar months", months.join('|'));
    popup->close();
    for (const auto& [kind, name] : {std::pair{tq::ui::Buttons::YesNoCancel, "yes, no, cancel"},
                                     std::pair{tq::ui::Buttons::Ok, "ok"}}) {
      tq::ui::BoxRequest request;
      request.text = QStringLiteral("Confirma?");
      request.buttons = kind;
      const auto box = tq::ui::MakeMessageBox(request);
      QStringList texts;
      for (QAbstractButton* b : box->buttons()) texts << b->text();
      texts.sort();
      Say(std::string("qt texts/box buttons ") + name, texts.join('|'));
    }
    if (auto* edit = qobject_cast<QLineEdit*>(Control(w, "Edmat"))) {
      const std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
      QStringList items;
      for (QAction* a : menu->actions())
        if (!a->isSeparator()) items << a->text().section('\t', 0, 0);
      Say("qt texts/context menu", items.join('|'));
    }
    Click(w, "Btn_Cancel");
  }

  QWidget* Control(QWidget* w, const char* name) { return tq::ui::FindControl(w, QString::fromLatin1(name)); }
  QString Text(QWidget* w, const char* name) { return tq::ui::ControlText(Control(w, name)); }
  void Click(QWidget* w, const char* name) {
    if (auto* b = qobject_cast<QAbstractButton*>(Control(w, name))) b->click();
    else Say("missing", name);
    QApplication::processEvents();
  }
  // Typed as the user types, then left with Tab (its exit check runs).
  void Type(QWidget* w, const char* name, const char* text) {
    QWidget* c = Control(w, name);
    if (!c) {
      Say("missing", name);
      return;
    }
    ProgramRun::Type(c, QString::fromUtf8(text));
    ProgramRun::Tab(c);
  }

  // A field of the row whose key is `key`, as the table file holds it: a
  // number in its shortest text with a point, a text as it is.
  std::string Stored(const std::string& table, const std::string& keyField, const std::string& key,
                     const std::string& field) {
    fs::path file;
    for (const auto& e : fs::directory_iterator(run_.DataDir())) {
      if (tq::ascii::EqualNoCase(e.path().filename().string(), table + ".db")) file = e.path();
    }
    sqlite3* db = nullptr;
    if (file.empty() || sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
      sqlite3_close(db);
      return "<no file " + table + ">";
    }
    tq::data::RegisterTextOrder(db);
    const std::string sql = "SELECT \"" + field + "\" FROM \"" + table + "\" WHERE \"" + keyField + "\" = ?";
    sqlite3_stmt* st = nullptr;
    std::string value = "<no row>";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) == SQLITE_ROW) {
        switch (sqlite3_column_type(st, 0)) {
          case SQLITE_NULL: value = "<null>"; break;
          case SQLITE_INTEGER:
          case SQLITE_FLOAT: value = Number(sqlite3_column_double(st, 0)); break;
          default: value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
      }
    } else {
      value = std::string("<") + sqlite3_errmsg(db) + ">";
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return value;
  }

  // Cadastro > Clientes, Novo: the rate typed, then Gravar.
  void TypedAmountStored() {
    QWidget* w = run_.Show("TTramelquin0011_0");
    for (const char* typed : {"37,50", "1234,56"}) {
      const std::string row = std::string("typed ") + typed;
      Click(w, "Btn_Novo");
      const std::string name = std::string("CLIENTE DE ") + typed;
      Type(w, "Ed_Razsoc", name.c_str());
      Type(w, "Ed_Valor", typed);
      Say(row + "/shown", Text(w, "Ed_Valor"));
      Click(w, "Btn_Gravar");
      Say(row + "/stored VALOR", Stored("tbclientes", "RAZAOSOCIAL", name, "VALOR"));
    }
  }

  // The client stored with 37.5 shown by Consultar, then saved again with
  // only its trade name changed.
  void StoredAmountShownAndSavedAgain() {
    QWidget* w = run_.Show("TTramelquin0011_0");
    Click(w, "Btn_Consultar");
    run_.Pick("TTramelquin0011_1", QStringLiteral("HORA QUEBRADA"));
    Say("client shown/code", Text(w, "Ed_Codcli"));
    Say("client shown/rate", Text(w, "Ed_Valor"));
    Click(w, "Btn_Alterar");
    Type(w, "Ed_Nomefan", "NOVO NOME");
    Click(w, "Btn_Gravar");
    Say("client saved again/stored VALOR", Stored("tbclientes", "CODCLI", "000030", "VALOR"));
    Say("client saved again/stored NOMEFAN", Stored("tbclientes", "CODCLI", "000030", "NOMEFAN"));
  }

  // An order of that client billed by the hour from the start time.
  void OrderBilled() {
    QWidget* w = run_.Show("TTramelquin0021_0");
    Click(w, "Btn_Novo");
    Type(w, "Edcodcli", "000030");
    Type(w, "Eddata", "15052026");
    Type(w, "Edcodmot", "000001");
    Type(w, "Edhora2", "0800");
    Type(w, "Edhora3", "0930");
    Click(w, "Rbhora2");
    for (const char* c : {"Edvalor", "Edtotval", "Edvalmot", "Edtotvalm", "Edhora4", "Lbtotval", "Lbtottax"})
      Say(std::string("order/shown ") + c, Text(w, c));
    Click(w, "Btn_Gravar");
    order_ = Text(w, "Edcomanda").toStdString();
    Say("order/number", order_);
    for (const char* f : {"VALOR", "VALORN", "VALOR50", "VALOR100", "TOTVAL", "TOTVALMOT", "TOTTAXA", "TOTHORN"})
      Say(std::string("order/stored ") + f, Stored("tbordem", "COMANDA", order_, f));
  }

  // A receipt typed, and a stored one shown and saved again with only its
  // place changed: amounts and words.
  void ReceiptWords() {
    QWidget* w = run_.Show("TTramelquin0023_0");
    Click(w, "Btn_Novo");
    Type(w, "Edcodcli", "000001");
    Type(w, "Edvalor", "150,50");
    Say("receipt typed/shown", Text(w, "Edvalor"));
    Say("receipt typed/words", Text(w, "Edextenso"));
    Type(w, "Edref", "ENTREGAS DE MAIO");
    Type(w, "Edlocal", "SAO PAULO");
    Type(w, "Eddata", "20052026");
    Click(w, "Btn_Gravar");
    const std::string typed = Text(w, "Edrecibo").toStdString();
    Say("receipt typed/stored VALOR", Stored("tbrecibo", "RECIBO", typed, "VALOR"));
    Say("receipt typed/stored EXTENSO", Stored("tbrecibo", "RECIBO", typed, "EXTENSO"));

    Click(w, "Btn_Consultar");
    run_.Pick("TTramelquin0023_1", QStringLiteral("0000000030"));
    Say("receipt shown/amount", Text(w, "Edvalor"));
    Say("receipt shown/words", Text(w, "Edextenso"));
    Click(w, "Btn_Alterar");
    Type(w, "Edlocal", "CAMPINAS");
    Click(w, "Btn_Gravar");
    Say("receipt saved again/stored VALOR", Stored("tbrecibo", "RECIBO", "0000000030", "VALOR"));
    Say("receipt saved again/stored EXTENSO", Stored("tbrecibo", "RECIBO", "0000000030", "EXTENSO"));
    Say("receipt saved again/stored LOCAL", Stored("tbrecibo", "RECIBO", "0000000030", "LOCAL"));
  }

  // The output choice dialog set to `out` and its Imprimir.
  void Choose(QWidget& dialog, Out out, const std::string& base) {
    auto* kind = dialog.findChild<tq::ui::RadioGroup*>(QStringLiteral("Edtip"));
    auto* path = dialog.findChild<QLineEdit*>(QStringLiteral("Edcam"));
    auto* print = dialog.findChild<QToolButton*>(QStringLiteral("Btn_Imprimir"));
    if (!kind || !path || !print) return;
    const QStringList items = kind->Items();
    kind->SetItemIndex(out == Out::Preview ? 0
                                           : items.indexOf(out == Out::Html ? QStringLiteral("HTML")
                                                                            : QStringLiteral("Criar um Arquivo")));
    if (path->isEnabled()) path->setText(QString::fromStdString(base));
    if (auto* one = dialog.findChild<QAbstractButton*>(QStringLiteral("Ed1"))) one->setChecked(true);
    print->click();
    QApplication::processEvents();
  }

  // One document on one output: `press` opens its output choice dialog, a
  // modal one, or one left on view, which it gives (a document without a
  // dialog goes straight to the preview).
  void Print(const std::string& document, Out out, const std::function<QWidget*()>& press) {
    const std::string base = std::string(kReports) + document;
    pages_.clear();
    const size_t boxesBefore = run_.Boxes().count();
    bool chosen = false;
    run_.Boxes().OnModalForm([&](QWidget& dialog) {
      if (chosen || !dialog.findChild<tq::ui::RadioGroup*>(QStringLiteral("Edtip"))) return;
      chosen = true;
      Choose(dialog, out, base);
    });
    if (QWidget* onView = press(); onView && onView->isVisible() && !chosen) Choose(*onView, out, base);
    run_.Boxes().OnModalForm({});
    const fs::path written = out_ / (document + "." + Extension(out));
    if (out == Out::Preview) {
      WriteFile(written, MaskClock(PagesText(pages_)));
    } else {
      // The file the writer said it wrote (some documents keep a path of
      // their own).
      const QString said = QStringLiteral("Arquivo gerado com sucesso.\n");
      const std::vector<QString> boxes = run_.Boxes().texts();
      for (size_t i = boxesBefore; i < boxes.size(); ++i)
        if (boxes[i].startsWith(said)) {
          const fs::path file = boxes[i].mid(said.size()).toStdString();
          WriteFile(written, MaskClock(ReadFile(file)));
          fs::remove(file);
        }
    }
    Say("printed/" + document + "." + Extension(out), std::to_string(fs::file_size(written)));
  }

  // A registration listing's dialog: every record, in its first order.
  QWidget* Listing(const char* dialog) {
    QWidget* w = run_.Show(dialog);
    if (auto* order = qobject_cast<QComboBox*>(Control(w, "Ed_Ord"))) order->setCurrentIndex(0);
    return w;
  }

  void Documents() {
    const std::vector<Out> three = {Out::Preview, Out::Text, Out::Html};
    for (Out out : three) {
      Print("21_0 order", out, [&] {
        QWidget* w = run_.Show("TTramelquin0021_0");
        Click(w, "Btn_Consultar");
        run_.Pick("TTramelquin0021_1", QString::fromStdString(order_));
        Click(w, "Btn_Imprimir");
        return run_.Window("TTramelquin0021_5");
      });
      Print("23_0 receipt", out, [&] {
        QWidget* w = run_.Show("TTramelquin0023_0");
        Click(w, "Btn_Consultar");
        run_.Pick("TTramelquin0023_1", QStringLiteral("0000000030"));
        Click(w, "Btn_Imprimir");
        return run_.Window("TTramelquin0023_4");
      });
      Print("64_0 consolidation", out, [&] {
        QWidget* w = run_.Show("TTramelquin0064_0");
        Type(w, "Eddata1", "01052024");
        Type(w, "Eddata2", "31052024");
        Click(w, "Btn_Imprimir");
        return nullptr;
      });
      Print("41_0 cash by period", out, [&] {
        QWidget* w = run_.Show("TTramelquin0041_0");
        Click(w, "Rboutros");
        if (auto* order = qobject_cast<QComboBox*>(Control(w, "Ed_Ord"))) order->setCurrentIndex(0);
        Type(w, "Eddata1", "01022026");
        Type(w, "Eddata2", "31052026");
        Click(w, "Btn_Imprimir");
        return nullptr;
      });
      Print("48_0 services totals", out, [&] {
        QWidget* w = run_.Show("TTramelquin0048_0");
        Click(w, "Rbcli");
        if (auto* payment = qobject_cast<tq::ui::RadioGroup*>(Control(w, "Edforma"))) payment->SetItemIndex(2);
        if (auto* order = qobject_cast<QComboBox*>(Control(w, "Ed_Ord"))) order->setCurrentIndex(0);
        Type(w, "Eddata1", "01022026");
        Type(w, "Eddata2", "31052026");
        Click(w, "Btn_Imprimir");
        return nullptr;
      });
    }
    // The registration listings: their dialog stays on view.
    for (Out out : {Out::Preview, Out::Text}) {
      Print("11_0 client listing", out, [&] { return Listing("TTramelquin0011_2"); });
      Print("12_0 driver listing", out, [&] { return Listing("TTramelquin0012_2"); });
    }
    Print("71_0 bank slip", Out::Preview, [&] {
      QWidget* w = run_.Show("TTramelquin0071_0");
      Click(w, "Btn_Consultar");
      run_.Pick("TTramelquin0071_1", QStringLiteral("20262"));
      Click(w, "Btn_Imprimir");
      return nullptr;
    });
  }

  ProgramRun run_;
  fs::path out_;
  std::ofstream results_;
  std::vector<tq::report::PageModel> pages_;
  std::string order_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tq_locale_routes <seeded data folder> <output folder>\n");
    return 2;
  }
  // The application object takes the locale from the environment, as the
  // office program's does.
  std::freopen((std::filesystem::path(argv[2]) / "messages.log").c_str(), "w", stderr);
  tq::ui::EnsureApplication();
  {
    Routes routes(argv[1], argv[2]);
    routes.Run();
  }
  std::printf("done\n");
  std::fflush(stdout);
  return 0;
}
