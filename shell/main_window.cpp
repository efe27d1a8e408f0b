/*
 * Builds and runs the program's main window: a menu bar built from the MenuItems table, six
 * clickable news pictures, a log-in panel, local connection fields and a four-panel status bar.
 * FormCreate resets the work tables, checks the connection, starts a news download when online and
 * shows the news already on disk; FormActivate checks the date format and opens the users table
 * for the log-in. Btn_OkClick finishes any pending first start, checks the password and enables
 * each governed menu item from the user's permission fields. TrocardeUsurio1Click closes the
 * user's windows and returns to the log-in state. Menu clicks go through RunMenuItem, which shows
 * the item's form and then runs the item's step on it.
 */
#include "shell/main_window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFont>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTextEdit>
#include <QTime>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

#include <filesystem>
#include <sstream>
#include <optional>
#include <vector>

#include "platform/data/table.h"
#include "platform/system/cp1252.h"
#include "platform/system/ftp.h"
#include "platform/system/network.h"
#include "platform/system/output_file.h"
#include "platform/system/regular_file.h"
#include "platform/system/paths.h"
#include "platform/system/settings.h"
#include "platform/ui/application.h"
#include "platform/ui/control_events.h"
#include "platform/ui/edits.h"
#include "platform/ui/images.h"
#include "platform/ui/message_box.h"
#include "platform/ui/plain_text.h"
#include "core/data_module.h"
#include "shell/date_guard.h"
#include "shell/first_start.h"
#include "core/form_registry.h"
#include "core/passwords.h"
#include "core/tables.h"
#include "shell/new_password_window.h"
#include "shell/news_panel.h"
#include "shell/resource_images.h"
#include "shell/work_tables.h"
#include "platform/ui/text.h"

namespace tq::shell {

using tq::ui::Q;
using tq::ui::Str;

using namespace tq::core;
namespace fs = std::filesystem;

// Set by the constructor and cleared by the destructor only while it still points at that window.
TTramelquin000_0* Tramelquin000_0 = nullptr;

namespace {

const QString kAttention = QStringLiteral("ATENÇÃO !!!");

void OpenUrlWithDesktop(const QString& url) { QDesktopServices::openUrl(QUrl(url)); }

// A function-local static, so every window shares one opener; it starts as the desktop opener and
// SetUrlOpener replaces it.
std::function<void(const QString&)>& UrlOpener() {
  static std::function<void(const QString&)> opener = OpenUrlWithDesktop;
  return opener;
}

void Exclamation(const QString& text) {
  tq::ui::MessageBox(text, kAttention, tq::ui::Icon::Exclamation, tq::ui::Buttons::Ok, 2);
}

// The one folder used both as the download target for news pictures and as the source ShowNews
// reads.
fs::path PristineFolder() { return sys::ResolvePath("C:\\Tramelquin2007\\Backup\\Relatorio\\Tbv"); }

// Texto.txt: UTF-8 when it is valid UTF-8, else Windows-1252.
QString ReadNewsText(const fs::path& file) {
  // The statuses are checked in order: not a regular file, cannot open, then any other status that
  // is not Read; each throws a message naming the file.
  const sys::RegularFileRead read = sys::ReadRegularFile(file);
  using Status = sys::RegularFileRead::Status;
  if (read.status == Status::NotRegular)
    throw std::runtime_error("O arquivo " + file.string() +
                             " não é um arquivo comum (é uma pasta, um FIFO ou um dispositivo) e não foi lido.");
  if (read.status == Status::CannotOpen) throw std::runtime_error("Não foi possível ler o arquivo " + file.string() + ".");
  if (read.status != Status::Read) throw std::runtime_error("Erro ao ler o arquivo " + file.string() + ".");
  // Its lines joined, each without its line end.
  std::string all;
  std::istringstream in(read.bytes);
  // getline splits on '\n' and a trailing '\r' is dropped, so CRLF and LF files give the same
  // text; lines are joined with no separator, e.g. "ab\r\ncd" becomes "abcd".
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    all += line;
  }
  const QString utf8 = QString::fromUtf8(all);
  // Decoding as UTF-8 and encoding back gives the same bytes only for valid UTF-8, because invalid
  // bytes become replacement characters; a lone 0xE9 fails this test and is read as Windows-1252
  // "é".
  if (utf8.toUtf8() == QByteArray::fromStdString(all)) return utf8;
  return Q(sys::Cp1252ToUtf8(all));
}

// The program's forms are shown through ShowForm; any other widget is shown, raised and activated;
// a null widget is ignored.
void ShowWindow(QWidget* w) {
  if (!w) return;
  if (auto* form = dynamic_cast<tq::ui::FormBehaviour*>(w)) {
    form->ShowForm();
  } else {
    w->show();
    w->raise();
    w->activateWindow();
  }
}

}  // namespace

// A scaled label with a pointing-hand cursor, so a news picture fills its spot and looks
// clickable.
NewsImage::NewsImage(const QString& name, QWidget* parent) : QLabel(parent) {
  setObjectName(name);
  tq::ui::ShowAsPlainText(this);
  setScaledContents(true);
  setCursor(Qt::PointingHandCursor);
}

void NewsImage::mousePressEvent(QMouseEvent* event) {
  // Only the left button emits clicked; the event still goes on to QLabel so its own handling is
  // kept.
  if (event->button() == Qt::LeftButton) emit clicked();
  QLabel::mousePressEvent(event);
}

void TTramelquin000_0::SetUrlOpener(std::function<void(const QString&)> opener) {
  // An empty function puts back the desktop opener, so the stored opener is never empty.
  UrlOpener() = opener ? std::move(opener) : OpenUrlWithDesktop;
}

TTramelquin000_0::TTramelquin000_0(QWidget* owner)
    : tq::ui::MainWindowForm(QStringLiteral("TTramelquin000_0"), owner) {
  Tramelquin000_0 = this;
  setWindowTitle(QStringLiteral("Tramelquin Advanced - Sistema para Controle de Empresa de MotoBoy"));
  SetBorderIcons(tq::ui::biMinimize | tq::ui::biMaximize);
  setWindowIcon(QIcon(QPixmap::fromImage(ProgramIcon())));
  // The window's font is MS Sans Serif; Liberation Sans stands in for it here.
  QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
  QFont f(QStringLiteral("MS Sans Serif"));
  f.setPointSize(8);
  f.setStyleHint(QFont::SansSerif);
  setAttribute(Qt::WA_WindowPropagation);  // the menus take the window's font too
  setFont(f);
  // The window opens at the top-left corner at 801 by 601 pixels; BuildPanels places its controls
  // by fixed coordinates inside it.
  move(0, 0);
  resize(801, 601);
  // The menu comes first: BuildPanels starts the clock timer, and the hint handler FormActivate
  // installs writes to the status panels built here.
  BuildMenu();
  BuildPanels();
}

TTramelquin000_0::~TTramelquin000_0() {
  newsDownload_.reset();  // stops a download still running
  // FormActivate installs a hint handler that captures this window; clearing it keeps later hints
  // from reaching a destroyed window.
  tq::ui::SetHintHandler({});
  if (Tramelquin000_0 == this) Tramelquin000_0 = nullptr;
}

void TTramelquin000_0::BuildMenu() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("MainMenu1");
  // Items are taken in list order, and a child's parent is looked up among the menus already
  // built, so a parent must come earlier in the list.
  for (const MenuItemDef& item : MenuItems()) {
    if (item.parent.empty()) {
      QMenu* menu = bar->addMenu(Q(item.caption));
      menu->setObjectName(Q(item.name));
      menu->menuAction()->setObjectName(Q(item.name));
      tq::ui::SetHint(menu->menuAction(), Q(item.hint));
      // Every top menu except Sair1 starts disabled; FormActivate enables the TopMenus once the
      // date format is accepted.
      menu->menuAction()->setEnabled(item.name == "Sair1");
      menus_[item.name] = menu;
      continue;
    }
    QMenu* parent = menus_.at(item.parent);
    // An item named "-" is only a separator in its parent and gets no action entry.
    if (item.name == "-") {
      parent->addSeparator();
      continue;
    }
    // An item with no window to show and no step is a submenu; its action is also stored in
    // actions_ so MenuAction and the permission switches find it by name.
    const bool submenu = item.shows.empty() && item.step == MenuStep::None;
    if (submenu) {
      QMenu* menu = parent->addMenu(Q(item.caption));
      menu->setObjectName(Q(item.name));
      menu->menuAction()->setObjectName(Q(item.name));
      tq::ui::SetHint(menu->menuAction(), Q(item.hint));
      menus_[item.name] = menu;
      actions_[item.name] = menu->menuAction();
      continue;
    }
    QAction* action = parent->addAction(Q(item.caption));
    action->setObjectName(Q(item.name));
    tq::ui::SetHint(action, Q(item.hint));
    actions_[item.name] = action;
    // The slot keeps a pointer into the list MenuItems returns, so that list must stay in place
    // while the window exists.
    const MenuItemDef* def = &item;
    connect(action, &QAction::triggered, this, tq::ui::Guarded([this, def] { RunMenuItem(*def); }));
  }
  // Nobody is logged in yet: the governed items wait for a login.
  SetGovernedItemsEnabled(false);
}

void TTramelquin000_0::BuildPanels() {
  auto* central = new QWidget(this);
  central->setObjectName("ClientArea");
  setCentralWidget(central);

  Image1 = tq::ui::MakePlainLabel(QString(), central);
  Image1->setObjectName("Image1");
  Image1->setGeometry(8, 4, 777, 501);
  Image1->setScaledContents(true);
  Image1->setPixmap(QPixmap::fromImage(BackgroundImage()));

  // Two rows of three, 240 pixels apart; Images[i] is named Image(i+2) and shows news picture i+1,
  // which NewsDownloaded and ShowNews rely on when they index Images[n - 1].
  const QPoint spots[6] = {{68, 32}, {308, 32}, {548, 32}, {68, 136}, {308, 136}, {548, 136}};
  for (int i = 0; i < 6; ++i) {
    Images[i] = new NewsImage(QStringLiteral("Image%1").arg(i + 2), central);
    Images[i]->setGeometry(spots[i].x(), spots[i].y(), 193, 81);
    connect(Images[i], &NewsImage::clicked, this, tq::ui::Guarded([this] { ImageClick(); }));
  }

  auto* box = new QGroupBox(QStringLiteral("  Informações Local  "), central);
  box->setObjectName("GroupBox5");
  box->setGeometry(80, 352, 697, 145);

  auto label = [&](const char* name, const QString& text, int x, int y, int w = 200) {
    auto* l = tq::ui::MakePlainLabel(text, box);
    l->setObjectName(name);
    l->setGeometry(x, y, w, 16);
    return l;
  };
  label("Label1", QStringLiteral("Usuário :"), 10, 20);
  DBLCBUsuario = new QComboBox(box);
  DBLCBUsuario->setObjectName("DBLCBUsuario");
  DBLCBUsuario->setEditable(true);
  DBLCBUsuario->setInsertPolicy(QComboBox::NoInsert);
  DBLCBUsuario->setGeometry(10, 36, 230, 22);
  label("Label2", QStringLiteral("Senha :"), 10, 62);
  Edsenha = new tq::ui::Edit(QStringLiteral("Edsenha"), box);
  Edsenha->SetCharCase(tq::ui::CharCase::Upper);
  // Upper case and at most 10 characters, the same limits ConfiguredFirstUser puts on the first
  // user's password, so that password can be typed here.
  Edsenha->SetMaxLength(10);
  Edsenha->setEchoMode(QLineEdit::Password);
  Edsenha->setGeometry(10, 78, 140, 22);
  Btn_Ok = new QPushButton(QStringLiteral("&Entrar"), box);
  Btn_Ok->setObjectName("Btn_Ok");
  Btn_Ok->setGeometry(158, 76, 82, 26);
  QPalette blue = Btn_Ok->palette();
  blue.setColor(QPalette::ButtonText, Qt::blue);
  Btn_Ok->setPalette(blue);
  // Stays disabled until FormActivate accepts the date format, so no log-in can run before then.
  Btn_Ok->setEnabled(false);
  const FirstUser builtIn = ConfiguredFirstUser(sys::Settings::Load());
  // Shows only the configured first user's name, read from the settings once when the window is
  // built.
  Label3 = label("Label3", QStringLiteral("Usuário Padrão :  ") + Q(builtIn.name), 10, 110, 240);
  // The built-in user's password is never shown on screen.
  label("Label4", QString(), 10, 124, 240);
  setTabOrder(DBLCBUsuario, Edsenha);
  setTabOrder(Edsenha, Btn_Ok);
  tq::ui::InstallEnterAsTab(DBLCBUsuario);
  tq::ui::InstallEnterClicks(Edsenha, Btn_Ok);  // Enter after the password logs in
  tq::ui::OnClick(Btn_Ok, [this] { Btn_OkClick(); });

  QFont bold = font();
  bold.setBold(true);
  auto group = [&](const char* name, const QString& caption, int x, int y, int w, int h) {
    auto* g = new QGroupBox(caption, box);
    g->setObjectName(name);
    g->setGeometry(x, y, w, h);
    return g;
  };
  // Each field is disabled, bold and inset 8 pixels on each side of its group, e.g. a 224-pixel
  // group gives a 208-pixel edit.
  auto edit = [&](QGroupBox* g, const char* name, bool upper) {
    auto* e = new tq::ui::Edit(QString::fromLatin1(name), g);
    if (upper) e->SetCharCase(tq::ui::CharCase::Upper);
    e->setFont(bold);
    e->setEnabled(false);
    e->setGeometry(8, 16, g->width() - 16, 20);
    return e;
  };
  Ed_IpW = edit(group("GroupBox1", QStringLiteral(" Número da sua conexão web (IP) : "), 250, 12, 224, 42),
                "Ed_IpW", true);
  Ed_Ip = edit(group("GroupBox2", QStringLiteral(" Seu IP. (Local) : "), 250, 56, 224, 42), "Ed_Ip", true);
  Ed_Tip = edit(group("GroupBox3", QStringLiteral("Tipo de Conex. : "), 250, 98, 140, 42), "Ed_Tip", false);
  QGroupBox* ci = group("GroupBox4", QStringLiteral("  CI :  "), 394, 98, 80, 42);
  Ed_1 = new QRadioButton(QStringLiteral("On"), ci);
  Ed_1->setObjectName("Ed_1");
  Ed_1->setGeometry(4, 18, 36, 18);
  Ed_1->setEnabled(false);
  Ed_2 = new QRadioButton(QStringLiteral("Off"), ci);
  Ed_2->setObjectName("Ed_2");
  Ed_2->setGeometry(40, 18, 38, 18);
  Ed_2->setEnabled(false);
  QGroupBox* dateBox = group("GroupBox6", QStringLiteral(" Data : "), 480, 12, 208, 42);
  Ed_Dat = new tq::ui::MaskEdit(QStringLiteral("Ed_Dat"), QStringLiteral("!99/99/9999;1;_"), dateBox);
  Ed_Dat->setFont(bold);
  Ed_Dat->setEnabled(false);
  Ed_Dat->setGeometry(8, 16, 192, 20);
  Ed_Texto = new QTextEdit(box);
  Ed_Texto->setObjectName("Ed_Texto");
  Ed_Texto->setReadOnly(true);
  Ed_Texto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Ed_Texto->setGeometry(480, 58, 208, 80);

  QStatusBar* bar = statusBar();
  bar->setObjectName("StatusBar1");
  bar->setSizeGripEnabled(false);
  // Panel 0 shows menu hints, panel 1 fixed text, panel 2 the date set by FormActivate, and panel
  // 3 the clock.
  const struct { int width; Qt::Alignment align; QString text; } defs[4] = {
      {380, Qt::AlignRight | Qt::AlignVCenter, QString()},
      {100, Qt::AlignCenter, QStringLiteral("Quelvar Informática")},
      {70, Qt::AlignCenter, QString()},
      {55, Qt::AlignCenter, QString()},
  };
  for (int i = 0; i < 4; ++i) {
    panels_[i] = tq::ui::MakePlainLabel(defs[i].text, bar);
    panels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    panels_[i]->setAlignment(defs[i].align);
    panels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panels_[i]->setFixedWidth(defs[i].width);
    bar->addWidget(panels_[i]);  // left to right, each at its own width
  }

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  // A 100 ms tick keeps the hh:mm:ss clock within a tenth of a second of a change of second.
  Timer1->setInterval(100);
  connect(Timer1, &QTimer::timeout, this, tq::ui::Guarded([this] { Timer1Timer(); }));
  Timer1->start();
  // Called once directly so the clock shows before the first tick.
  Timer1Timer();
}

// Leaf items and submenus are found in actions_, and top menus through their menuAction; an
// unknown name gives nullptr.
QAction* TTramelquin000_0::MenuAction(const std::string& name) const {
  auto it = actions_.find(name);
  if (it != actions_.end()) return it->second;
  auto menu = menus_.find(name);
  return menu == menus_.end() ? nullptr : menu->second->menuAction();
}

// trigger runs the same slot a click would; an unknown name returns false and does nothing.
bool TTramelquin000_0::ClickMenuItem(const std::string& name) {
  QAction* action = MenuAction(name);
  if (!action) return false;
  action->trigger();
  return true;
}

void TTramelquin000_0::SetGovernedItemsEnabled(bool enabled) {
  // Each permission names a menu item that must exist in actions_, since at() is used.
  for (const PermissionDef& p : Permissions()) actions_.at(p.item)->setEnabled(enabled);
  // While nobody is logged in the way out stays open.
  if (!enabled) actions_.at("AbandonaroSistema1")->setEnabled(true);
}

// Quit and SwitchUser need no form; every other item must name a created form, or the error
// message names the missing window.
void TTramelquin000_0::RunMenuItem(const MenuItemDef& item) {
  switch (item.step) {
    case MenuStep::Quit:
      Close();
      return;
    case MenuStep::SwitchUser:
      TrocardeUsurio1Click();
      return;
    default:
      break;
  }
  QWidget* form = FindForm(item.shows);
  if (!form) throw std::runtime_error("A janela " + item.shows + " não foi criada.");
  // A preparation runs before the form is shown; the steps that touch its controls run after
  // ShowWindow.
  if (item.step == MenuStep::Prepare)
    if (tq::core::MenuPreparation prepare = tq::core::FindMenuPreparation(item.shows)) prepare(form);
  ShowWindow(form);
  switch (item.step) {
    case MenuStep::ClearFocusEdsenha:
      // The control is found by the name in stepArg; when none is found, nothing is cleared or
      // focused.
      if (QWidget* edit = form->findChild<QWidget*>(Q(item.stepArg))) {
        tq::ui::SetControlText(edit, QString());
        edit->setFocus();
      }
      break;
    case MenuStep::Focus:
      tq::ui::GiveFocus(form->findChild<QWidget*>(Q(item.stepArg)));
      break;
    case MenuStep::SetAttendant:
      // The control named by stepArg gets the name of the user currently logged in.
      tq::ui::SetControlText(form->findChild<QWidget*>(Q(item.stepArg)), Q(tq::core::CurrentUser()));
      break;
    case MenuStep::OpenTable:
      // Only a form that holds tables and has the named table opens it; any other form is just
      // shown.
      if (auto* owner = dynamic_cast<FormTables*>(form)) {
        if (tq::data::Table* table = owner->FormTable(item.stepArg)) table->Open();
      }
      break;
    default:
      break;
  }
}

void TTramelquin000_0::Timer1Timer() {
  panels_[3]->setText(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
}

void TTramelquin000_0::StatusBarHint(const QString& hint) { panels_[0]->setText(hint); }

// Every news picture opens the same vendor link from the settings; an empty link does nothing.
void TTramelquin000_0::ImageClick() {
  const std::string url = sys::Settings::Load().Get("vendor", "url");
  if (!url.empty()) UrlOpener()(Q(url));
}

void TTramelquin000_0::FillUserList() {
  // The typed text is kept and put back after the list is rebuilt, so refreshing the list never
  // loses what the user typed.
  const QString typed = DBLCBUsuario->currentText();
  // Signals are blocked so clearing and refilling the list does not fire change handlers.
  DBLCBUsuario->blockSignals(true);
  DBLCBUsuario->clear();
  tq::data::Table& users = DataModule1->TBUsuario;
  // Walks the users table from First to Eof, which leaves its cursor at the end; Btn_OkClick
  // reopens and searches it before reading.
  for (users.First(); !users.Eof(); users.Next()) {
    DBLCBUsuario->addItem(Q(users.FieldByName("Usuario").AsString()));
  }
  // A first user still waiting for its password hash is listed already.
  if (const QString pending = Q(PendingFirstUser()); !pending.isEmpty() && DBLCBUsuario->findText(pending) < 0)
    DBLCBUsuario->addItem(pending);
  // No row is selected, so the edit text alone decides which user logs in.
  DBLCBUsuario->setCurrentIndex(-1);
  DBLCBUsuario->setEditText(typed);
  DBLCBUsuario->blockSignals(false);
}

void TTramelquin000_0::FormActivate() {
  const QDate today = QDate::currentDate();
  const QString todayText = today.toString(QStringLiteral("dd/MM/yyyy"));
  panels_[2]->setText(todayText);
  Ed_Dat->SetText(todayText);
  const DateFormat format = ProgramDateFormat(sys::Settings::Load());
  // A rejected date format shows the message and closes the window, leaving the menus and the
  // log-in button disabled.
  if (!DateFormatAccepted(format, today.day(), today.month(), today.year())) {
    Exclamation(QStringLiteral(
        "A formatação da data exigida pelo sistema está incompativel com a configurada no seu "
        "sistema operacional. Formato exigido da data \"dd/mm/aaaa\"."));
    Close();
  } else {
    // The top menus are enabled here, but the governed items inside them stay off until a log-in.
    for (const std::string& top : TopMenus()) menus_.at(top)->menuAction()->setEnabled(true);
    if (DataModule1) {
      DataModule1->TBUsuario.Close();
      DataModule1->TBUsuario.Open();
      DataModule1->DSUsuario.DataSet = &DataModule1->TBUsuario;
      FillUserList();
    }
    Btn_Ok->setEnabled(true);
  }
  // The hint handler and tooltip palette are set in both branches; hints then go to status panel 0
  // after a 100 ms pause.
  tq::ui::SetHintHandler([this](const QString& hint) { StatusBarHint(hint); });
  tq::ui::SetHintPause(100);
  QToolTip::setPalette([] {
    QPalette p = QToolTip::palette();
    // Tooltips take the button colour as their background.
    p.setColor(QPalette::ToolTipBase, QApplication::palette().color(QPalette::Button));
    return p;
  }());
}

void TTramelquin000_0::Btn_OkClick() {
  if (!DataModule1) throw std::runtime_error("Os dados do sistema não estão disponíveis.");
  // Any pending first start is finished first, so a first user still waiting for its hash has its
  // row before the name is looked up.
  FinishFirstStart();  // a first start writes its first user once its password hash is made
  tq::data::Table& users = DataModule1->TBUsuario;
  const std::string name = Str(DBLCBUsuario->currentText());
  users.Close();
  users.Open();
  // FindNearest may stop on a neighbouring name, so the exact comparison below rejects it; typing
  // "ANA" when only "ANABELA" exists is refused.
  users.FindNearest({name});
  if (users.IsEmpty() || users.FieldByName("Usuario").AsString() != name) {
    Exclamation(QStringLiteral("Nome do usuário inexistente!"));
    DBLCBUsuario->setFocus();
    return;
  }
  if (Edsenha->text().isEmpty()) {
    Exclamation(QStringLiteral("Digite o login do usuário!"));
    return;
  }
  std::string password = Str(Edsenha->text());
  bool rehash = false;
  // CheckPassword compares against Login1 and may set rehash when the stored value is not a
  // current hash.
  if (!CheckPassword(users.FieldByName("Login1").AsString(), password, &rehash)) {
    Exclamation(QStringLiteral("Senha do usuário está incorreto!"));
    Edsenha->clear();
    Edsenha->setFocus();
    return;
  }
  // The published default password is replaced before anyone logs in with it.
  if (password == kPublishedDefaultPassword) {
    // The table is closed while the new-password dialog is open and reopened after; if the user's
    // row is gone by then, the log-in ends silently.
    users.Close();
    const std::optional<std::string> chosen = AskNewPassword(name);
    if (!chosen) {
      Exclamation(QString::fromUtf8(kMsgDefaultPasswordKept));
      Edsenha->clear();
      Edsenha->setFocus();
      return;
    }
    password = *chosen;
    rehash = true;
    users.Open();
    if (!users.FindKey({name})) return;
  }
  // A password still in the old scrambled form is replaced by its hash too.
  if (rehash) StoreUserPasswordHash(users, HashPassword(password));
  // Reopened again after the hash is stored, so the permissions below are read from the row as it
  // now stands.
  users.Close();
  users.Open();
  if (!users.FindKey({name})) return;
  for (const PermissionDef& p : Permissions()) {
    tq::data::Field* field = users.FindField(p.field);
    // An item is enabled only when the user's field exists and holds exactly "True", the value the
    // first user gets for every permission.
    actions_.at(p.item)->setEnabled(field && field->AsString() == "True");
  }
  SetCurrentUser(name);
  LockLoginPanel(true);
  for (const std::string& top : TopMenus()) menus_.at(top)->menuAction()->setEnabled(true);
}

// Locking marks the logged-in name in bold and disables the panel; either way the typed password
// is cleared.
void TTramelquin000_0::LockLoginPanel(bool locked) {
  QFont f = DBLCBUsuario->font();
  f.setBold(locked);
  DBLCBUsuario->setFont(f);
  DBLCBUsuario->setEnabled(!locked);
  Edsenha->clear();
  Edsenha->setEnabled(!locked);
  Btn_Ok->setEnabled(!locked);
}

bool TTramelquin000_0::CloseUserWindows() {
  // Only visible forms of the program other than this window are taken; QPointer turns a window
  // deleted while others close into null.
  std::vector<QPointer<QWidget>> open;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != this && w->isVisible() && dynamic_cast<tq::ui::FormBehaviour*>(w)) open.push_back(w);
  for (QWidget* w : open) {
    auto* work = dynamic_cast<tq::core::UserWork*>(w);
    if (!work || !work->ChangeBeingTyped()) continue;
    // The first window whose change is refused is brought forward and the switch stops, with
    // nothing closed and no work ended.
    const tq::ui::Answer answer = tq::ui::MessageBox(QString::fromUtf8(kMsgDiscardOnSwitch).arg(w->windowTitle()),
                                                     kAttention, tq::ui::Icon::Question, tq::ui::Buttons::YesNo, 2);
    if (answer != tq::ui::Answer::Yes) {
      ShowWindow(w);
      return false;
    }
  }
  // The record windows first: their locks go before their gates close.
  for (const QPointer<QWidget>& w : open)
    if (auto* work = dynamic_cast<tq::core::UserWork*>(w.data())) work->EndUserWork();
  // The null and visibility checks skip windows that closing earlier ones deleted or hid.
  for (const QPointer<QWidget>& w : open)
    if (w && w->isVisible()) dynamic_cast<tq::ui::FormBehaviour*>(w.data())->Close();
  return true;
}

void TTramelquin000_0::TrocardeUsurio1Click() {
  // Changing user logs the current one out, once the windows are closed.
  if (!CloseUserWindows()) return;
  // The user is cleared and the governed items disabled only after every window closed, so a
  // refused switch leaves the session as it was.
  SetCurrentUser({});
  SetGovernedItemsEnabled(false);
  if (DataModule1) {
    DataModule1->TBUsuario.Close();
    DataModule1->TBUsuario.Open();
    FillUserList();
  }
  LockLoginPanel(false);
  DBLCBUsuario->setFocus();
}

// Online, the outside field stays blank when the last host address equals the local one; offline
// it is cleared.
void TTramelquin000_0::ShowConnection(bool online, const std::string& localAddress,
                                      const std::string& lastAddress) {
  if (online) {
    Ed_1->setChecked(true);
    Ed_Tip->setText(QStringLiteral("Lan"));
    Ed_Ip->setText(Q(localAddress));
    Ed_IpW->setText(lastAddress == localAddress ? QString() : Q(lastAddress));
  } else {
    Ed_2->setChecked(true);
    Ed_Tip->setText(QStringLiteral("Não existe conexão"));
    Ed_Ip->setText(Q(localAddress));
    Ed_IpW->clear();
  }
}

void TTramelquin000_0::CheckConnection() {
  const sys::Settings settings = sys::Settings::Load();
  // The wait cursor is restored both when IsOnline throws and when it returns, so it never stays
  // on.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  bool online = false;
  try {
    online = sys::IsOnline(settings);
  } catch (...) {
    QApplication::restoreOverrideCursor();
    throw;
  }
  QApplication::restoreOverrideCursor();
  if (online) {
    ShowConnection(true, sys::LocalAddress(), sys::LastHostAddress());
  } else {
    ShowConnection(false, sys::LocalAddress(), {});
  }
}

void TTramelquin000_0::DownloadNews() {
  // Without news FTP options in the settings nothing is downloaded, and ShowNews shows only what
  // is on disk.
  const std::optional<sys::FtpOptions> options = sys::NewsFtpOptions(sys::Settings::Load());
  if (!options) return;
  // No picture could be written there: the window says why instead.
  if (std::string why = PristineFolderRefusal(true); !why.empty()) {
    // The refusal becomes the window's notice instead of a message box, and no download starts.
    folderNotice_ = std::move(why);
    return;
  }
  const fs::path folder = PristineFolder();
  try {
    sys::MakeFolders(folder);
  } catch (const sys::OutputError&) {
    // Each picture's download says why it cannot be written there.
  }
  // An earlier download is dropped before the new one starts; newsPending_ tells WaitForNews a
  // result is still to come.
  newsDownload_.reset();
  newsPending_ = true;
  newsDownload_ = std::make_unique<NewsDownload>(*options, folder, this,
                                                 [this](const NewsFetchResult& r) { NewsDownloaded(r); });
}

// Called with the download's result; picture numbers are 1-based, and every load error joins the
// download's errors in one box, one per line.
void TTramelquin000_0::NewsDownloaded(const NewsFetchResult& result) {
  newsPending_ = false;
  newsDownload_.reset();
  std::vector<std::string> errors = result.errors;
  for (int n : result.replaced) {
    try {
      Images[n - 1]->setPixmap(QPixmap::fromImage(LoadNewsPicture(PristineFolder(), n)));
    } catch (const std::exception& e) {
      errors.push_back(e.what());
    }
  }
  if (errors.empty()) return;
  std::string text;
  for (const std::string& e : errors) text += (text.empty() ? "" : "\n") + e;
  tq::ui::ShowException(std::runtime_error(text));
}

// Runs the event loop in 20 ms slices until the download reports or the timeout passes; returns
// true when no download is pending.
bool TTramelquin000_0::WaitForNews(int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (newsPending_ && timer.elapsed() < timeoutMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return !newsPending_;
}

void TTramelquin000_0::ShowNews() {
  const fs::path folder = PristineFolder();
  std::string errors;
  // A folder this user may not read shows nothing, and the window says why.
  const std::string unreadable = PristineFolderRefusal(false);
  // An unreadable folder becomes the notice and also stops the file checks, the picture loads and
  // the text read below.
  if (!unreadable.empty()) folderNotice_ = unreadable;
  // A news item another clerk made private: said once, as the folder is.
  const fs::path text = sys::FindCaseInsensitive(folder, "Texto.txt");
  std::vector<fs::path> news = {text};
  for (int n = 1; n <= kNewsPictureCount; ++n) news.push_back(NewsPictureFile(folder, n));
  // Only the first refused file is reported, and a notice already set by DownloadNews or
  // ResetWorkTables stops the search at once.
  for (const fs::path& file : news) {
    if (!unreadable.empty() || !folderNotice_.empty()) break;
    folderNotice_ = PristineFileRefusal(file);
  }
  for (int n = 1; n <= kNewsPictureCount && unreadable.empty(); ++n) {
    try {
      const QImage picture = LoadNewsPicture(folder, n);
      // A null picture leaves the spot's current picture in place.
      if (!picture.isNull()) Images[n - 1]->setPixmap(QPixmap::fromImage(picture));
    } catch (const std::exception& e) {
      errors += (errors.empty() ? "" : "\n") + std::string(e.what());
    }
  }
  QString shown;
  try {
    std::error_code ec;
    // The text is read only when it exists and its file is not refused; read errors join the
    // picture errors.
    if (unreadable.empty() && fs::exists(text, ec) && PristineFileRefusal(text).empty()) shown = ReadNewsText(text);
  } catch (const std::exception& e) {
    errors += (errors.empty() ? "" : "\n") + std::string(e.what());
  }
  // The notice first, beside the log-in: no box takes the keys typed there.
  if (!folderNotice_.empty()) shown = Q(folderNotice_) + (shown.isEmpty() ? QString() : "\n\n" + shown);
  Ed_Texto->setPlainText(shown);
  // The errors are thrown only after the text and notice are shown, so the window is filled before
  // the error box appears.
  if (!errors.empty()) throw std::runtime_error(errors);
}

void TTramelquin000_0::FormCreate() {
  // A pristine folder this user may not use is said once, in the window.
  folderNotice_.clear();
  ResetWorkTables([](const std::string& message) { tq::ui::ShowMessage(Q(message)); },
                  [this](const std::string& why) { folderNotice_ = why; });
  CheckConnection();
  // What is on disk shows at once; pictures downloaded meanwhile replace it.
  if (Ed_1->isChecked()) DownloadNews();
  ShowNews();
}

}  // namespace tq::shell
