/*
 * The window edits one invoice and its instalments: the client group, two address groups, the
 * invoice group and a grid of due dates. Gerar builds schedule_ from the first due date and the
 * quantity, and Gravar hands the header and schedule_ to SaveInvoice. When an invoice is being
 * changed, Gravar first releases that invoice's row lock and takes it back when nothing was
 * written. Picking an invoice loads its fields, and ReadInvoice fills storedRows_ and schedule_;
 * the deletion later checks the stored rows against storedRows_ with DeleteInvoiceAsRead. Printing
 * reads the stored record again and builds one slip page for each stored instalment.
 */
#include "finance/invoice_window.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

#include "core/data_module.h"
#include "core/record_picker.h"
#include "finance/invoice_lookups.h"
#include "finance/invoice_store.h"
#include "forms/window_helpers.h"
#include "platform/ui/text.h"
#include "forms/amount_in_words.h"
#include "forms/dataset_grid.h"
#include "forms/person_fill.h"
#include "forms/field_checks.h"
#include "output/preview/preview_filler.h"
#include "platform/system/value_formats.h"
#include "platform/ui/application.h"
#include "platform/ui/control_events.h"
#include "platform/ui/edits.h"
#include "platform/ui/message_box.h"
#include "platform/system/error_text.h"

namespace tq::finance {

using namespace tq::forms;
using tq::ui::TodayText;

TTramelquin0051_0* Tramelquin0051_0 = nullptr;

namespace {

constexpr char kMsgBlankFields[] = "Impossível gravar este registro, pois existem campos em branco.";
constexpr char kMsgNoClientForSchedule[] = "Selecione o cliente para gerar os vencimentos.";
constexpr char kMsgNothingToPrint[] = "Não existe nenhuma duplicata/fatura para ser impressa.";
// The invoice deleted, then a step after the deletion's commit refused.
constexpr char kMsgInvoiceDeleted[] = "A duplicata/fatura %1 foi excluída.";

// Returns the look-up window found under its registered name, or null when there is none or it is
// not that class. Every caller checks for null before it touches InvoicePicked.
TTramelquin0051_1* InvoiceLookup() {
  return dynamic_cast<TTramelquin0051_1*>(tq::core::FindForm(tq::core::kInvoiceLookup));
}

}  // namespace

// Describes the record to the shared edit pattern. Rows are found by client and number (keyOrder),
// and Duplicata is the key field. Untyped fields count as blank, so the required check refuses
// them. proposesCode is false, so Novo leaves the number for the user to type.
RecordEditDescription TTramelquin0051_0::Description() {
  RecordEditDescription d;
  d.className = QStringLiteral("TTramelquin0051_0");
  d.caption = QString::fromUtf8("Emissão de Duplicatas e Faturas");
  d.keyField = "Duplicata";
  d.keyOrder = "CodCli;Duplicata";
  d.requiredMessage = QString::fromUtf8(kMsgBlankFields);
  d.allBlankMessage.clear();
  d.untypedIsBlank = true;
  d.novoHint = QString::fromUtf8("Inclusão de dados");
  d.cancelHint = QString::fromUtf8("Cancelar operação");
  d.lookupClass = tq::core::kInvoiceLookup;
  d.callerTag = "duplicata_fatura";
  d.launcher = &tq::core::OpenInvoiceLookup;
  d.proposesCode = false;
  d.printsAmounts = true;  // the value and its words on every slip
  return d;
}

// Builds one address group. n selects the members to fill: 1 fills the billing edits (Edend1 to
// Edfone2) and any other value fills the collection edits (Edend2 to Edfone4). The references
// below are bound to the members themselves, so each assignment stores the new edit in the chosen
// member. Address and district share row 0 at three columns each; city, UF, CEP and the two phones
// are on row 1.
QGroupBox* TTramelquin0051_0::AddressGroup(const QString& title, int n) {
  auto* box = new QGroupBox(title, this);
  const bool first = n == 1;
  auto edit = [&](const char* name, int max) { return MakeEdit(box, name, max); };
  tq::ui::Edit*& end = first ? Edend1 : Edend2;
  tq::ui::Edit*& bai = first ? Edbai1 : Edbai2;
  tq::ui::Edit*& cid = first ? Edcid1 : Edcid2;
  tq::ui::Edit*& uf = first ? Eduf1 : Eduf2;
  tq::ui::MaskEdit*& cep = first ? Edcep1 : Edcep2;
  tq::ui::Edit*& fa = first ? Edfone1 : Edfone3;
  tq::ui::Edit*& fb = first ? Edfone2 : Edfone4;
  end = edit(first ? "Edend1" : "Edend2", 60);
  bai = edit(first ? "Edbai1" : "Edbai2", 30);
  cid = edit(first ? "Edcid1" : "Edcid2", 30);
  uf = edit(first ? "Eduf1" : "Eduf2", 2);
  cep = MakeMaskEdit(box, first ? "Edcep1" : "Edcep2", "!99999-999;1;_");
  fa = edit(first ? "Edfone1" : "Edfone3", 15);
  fb = edit(first ? "Edfone2" : "Edfone4", 15);
  uf->setFixedWidth(40);
  cep->setFixedWidth(90);
  fa->setFixedWidth(100);
  fb->setFixedWidth(100);
  auto* g = new QGridLayout(box);
  g->addWidget(MakeLabel(box, QString::fromUtf8("Endereço :")), 0, 0, Qt::AlignRight);
  g->addWidget(end, 0, 1, 1, 3);
  g->addWidget(MakeLabel(box, QStringLiteral("Bairro :")), 0, 4, Qt::AlignRight);
  g->addWidget(bai, 0, 5, 1, 3);
  g->addWidget(MakeLabel(box, QStringLiteral("Cidade :")), 1, 0, Qt::AlignRight);
  g->addWidget(cid, 1, 1);
  g->addWidget(MakeLabel(box, QStringLiteral("UF :")), 1, 2, Qt::AlignRight);
  g->addWidget(uf, 1, 3);
  g->addWidget(MakeLabel(box, QStringLiteral("CEP :")), 1, 4, Qt::AlignRight);
  g->addWidget(cep, 1, 5);
  g->addWidget(MakeLabel(box, QStringLiteral("Telefone(s) :")), 1, 6, Qt::AlignRight);
  auto* phones = new QHBoxLayout;
  phones->addWidget(fa);
  phones->addWidget(MakeLabel(box, QStringLiteral("/")));
  phones->addWidget(fb);
  g->addLayout(phones, 1, 7);
  // Column 1 (address, city) takes twice the spare width that column 5 (district, CEP) takes.
  g->setColumnStretch(1, 2);
  g->setColumnStretch(5, 1);
  return box;
}

// Returns the single person fill. Picking a client through Btn_Conscli copies its name, CNPJ,
// state registration and both addresses into the named edits, then moves focus to the invoice
// number. When a stored invoice is loaded, Ednome is not refilled from the client record.
std::vector<PersonFill> TTramelquin0051_0::PersonFills() {
  const PersonFill client{
      .person = Person::Client,
      .window = "TTramelquin0051_0",
      .callerTag = "duplicata",
      .codeEdit = "Edcod",
      .button = "Btn_Conscli",
      // The name, the CNPJ and state registration, then the address for
      // billing (group 1) and for collection (group 2).
      .fills = {{"RAZAOSOCIAL", "Ednome"},  {"CNPJ", "Edcnpj"},         {"INSCREST", "Edinscest"},
                {"ENDERECO1", "Edend1"},    {"BAIRRO1", "Edbai1"},      {"CIDADE1", "Edcid1"},
                {"UF1", "Eduf1"},           {"CEP1", "Edcep1"},         {"TELEFONE1_1", "Edfone1"},
                {"TELEFONE1_2", "Edfone2"}, {"ENDERECO2", "Edend2"},    {"BAIRRO2", "Edbai2"},
                {"CIDADE2", "Edcid2"},      {"UF2", "Eduf2"},           {"CEP2", "Edcep2"},
                {"TELEFONE2_1", "Edfone3"}, {"TELEFONE2_2", "Edfone4"}},
      .pickedFocus = "Edmat",
      // The invoice keeps the name it was issued to.
      .keptOnLoad = {"Ednome"},
  };
  return {client};
}

// refresh_ runs FormRefresh and is set to watch posts on the form's own TBDupFat. That table is a
// separate object from the data module's TBDupFat, which RecordTable returns and through which
// saves, reads and deletions go.
TTramelquin0051_0::TTramelquin0051_0(QWidget* parent)
    : RecordEditForm(Description(), parent),
      TBDupFat("Tramelquin2007", "tbdupfat.db"),
      refresh_([this] { FormRefresh(); }) {
  resize(801, 601);
  TBDupFat.SetIndexFieldNames("Duplicata");
  refresh_.WatchPosts(TBDupFat);


  auto* client = new QGroupBox(QStringLiteral("Dados do Cliente :"), this);
  Edcod = MakeEdit(client, "Edcod", 6);
  Edcod->setFixedWidth(80);
  Btn_Conscli = new QPushButton(QStringLiteral("&Consultar"), client);
  Btn_Conscli->setObjectName(QStringLiteral("Btn_Conscli"));
  tq::ui::SetHint(Btn_Conscli, QStringLiteral("Consultar dados"));
  Btn_Conscli->setAutoDefault(false);
  Ednome = MakeEdit(client, "Ednome", 70);
  Edcnpj = MakeEdit(client, "Edcnpj", 20);
  // The CNPJ edit is made wide enough for the longest CNPJ text.
  FitWidthTo(Edcnpj, QString::fromLatin1(tq::forms::kLongestCnpj));
  Edinscest = MakeEdit(client, "Edinscest", 15);
  Edemis = new tq::ui::DateEdit(client);
  Edemis->setObjectName(QStringLiteral("Edemis"));
  auto* cg = new QGridLayout(client);
  cg->addWidget(MakeLabel(client, QStringLiteral("Cliente :")), 0, 0, Qt::AlignRight);
  auto* row0 = new QHBoxLayout;
  row0->addWidget(Edcod);
  row0->addWidget(Btn_Conscli);
  row0->addWidget(Ednome, 1);
  cg->addLayout(row0, 0, 1, 1, 5);
  cg->addWidget(MakeLabel(client, QStringLiteral("C.N.P.J. / C.P.F. :")), 1, 0, Qt::AlignRight);
  cg->addWidget(Edcnpj, 1, 1);
  cg->addWidget(MakeLabel(client, QString::fromUtf8("Inscrição Estadual / RG :")), 1, 2, Qt::AlignRight);
  cg->addWidget(Edinscest, 1, 3);
  cg->addWidget(MakeLabel(client, QString::fromUtf8("Data de emissão :")), 1, 4, Qt::AlignRight);
  cg->addWidget(Edemis, 1, 5);

  QGroupBox* billing = AddressGroup(QString::fromUtf8("Endereço para Faturamento :    "), 1);
  QGroupBox* collection = AddressGroup(QString::fromUtf8("Endereço para Cobrança :    "), 2);

  auto* invoice = new QGroupBox(QStringLiteral("Dados da Duplicata/Fatura :"), this);
  Edmat = MakeEdit(invoice, "Edmat", 10);
  // Edvalor is a right-aligned money edit, limited to kMoneyEditLength characters and as wide as
  // the widest money text.
  Edvalor = new tq::ui::Edit(QStringLiteral("Edvalor"), invoice);
  Edvalor->SetMaxLength(kMoneyEditLength);
  Edvalor->setAlignment(Qt::AlignRight);
  FitWidthTo(Edvalor, WidestMoneyText());
  InstallMoneyEdit(Edvalor);
  Edqtd = new tq::ui::Edit(QStringLiteral("Edqtd"), invoice);
  Edqtd->SetMaxLength(2);
  InstallMoneyKeys(Edqtd);
  // On leaving the quantity edit, EdqtdExit turns empty text or "0" into "1".
  tq::ui::OnExit(Edqtd, [this] { EdqtdExit(); });
  Edvenc = new tq::ui::DateEdit(invoice);
  Edvenc->setObjectName(QStringLiteral("Edvenc"));
  for (tq::ui::DateEdit* d : {Edemis, Edvenc}) tq::ui::InstallEnterAsTab(d);
  Btn_Gerar = new QPushButton(QStringLiteral("&Gerar Vencimentos"), invoice);
  Btn_Gerar->setObjectName(QStringLiteral("Btn_Gerar"));
  Btn_Gerar->setAutoDefault(false);
  auto* ig = new QGridLayout(invoice);
  ig->addWidget(MakeLabel(invoice, QString::fromUtf8("Nº Duplicata/Fatura :")), 0, 0, Qt::AlignRight);
  ig->addWidget(Edmat, 0, 1);
  ig->addWidget(MakeLabel(invoice, QStringLiteral("Valor :")), 0, 2, Qt::AlignRight);
  ig->addWidget(Edvalor, 0, 3);
  ig->addWidget(MakeLabel(invoice, QStringLiteral("Quantidade :")), 0, 4, Qt::AlignRight);
  ig->addWidget(Edqtd, 0, 5);
  ig->addWidget(MakeLabel(invoice, QString::fromUtf8("Data  do 1º Vencimento :")), 1, 0, Qt::AlignRight);
  ig->addWidget(Edvenc, 1, 1);
  ig->addWidget(Btn_Gerar, 1, 3, 1, 3);

  // The grid starts with one row and four columns: number, value, due date and order. Editing is
  // off because every cell is written from schedule_ and the edits.
  StringGrid1 = new QTableWidget(1, 4, this);
  StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid1->verticalHeader()->hide();
  // A plain grid: no bold heading over the current cell (it cut "Nº Duplicata/Fatura").
  StringGrid1->horizontalHeader()->setHighlightSections(false);
  StringGrid1->verticalHeader()->setDefaultSectionSize(20);
  for (int c = 0; c < 4; ++c) StringGrid1->setColumnWidth(c, 120);
  tq::forms::KeepColumnsWhole(StringGrid1);

  auto* root = new QVBoxLayout(this);
  root->addLayout(TopRow(this, ToolBar1, Lbdata));
  root->addWidget(client);
  root->addWidget(billing);
  root->addWidget(collection);
  root->addWidget(invoice);
  root->addWidget(StringGrid1, 1);

  // Tab order follows the visual order: each control is chained to the one before it, starting
  // from the second.
  QWidget* order[] = {Edcod, Btn_Conscli, Edemis, Edmat, Edvalor, Edqtd, Edvenc, Btn_Gerar, StringGrid1};
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  tq::ui::OnClick(Btn_Gerar, [this] { RunWhole([this] { Btn_GerarClick(); }); });

  InstallPersonFills(this, PersonFills());

  // Code, number, value and quantity are required. Quantity, due date and the grid have no field
  // name because they are not stored directly. The client and address edits are added below as
  // kSystem bindings with no field, since the person fill writes them.
  std::vector<FieldBinding> bindings = {{Edcod, "CODCLI", BindKind::Text, kRequired},
                                        {Edmat, "DUPLICATA", BindKind::Text, kRequired},
                                        {Edvalor, "VALOR", BindKind::Money, kRequired},
                                        {Edqtd, "", BindKind::Text, kRequired},
                                        {Edemis, "DTEMISSAO"},
                                        {Edvenc, ""},
                                        {StringGrid1, ""}};
  for (QWidget* w : std::initializer_list<QWidget*>{Ednome, Edcnpj, Edinscest, Edend1, Edbai1, Edcid1, Eduf1, Edcep1,
                                                    Edfone1, Edfone2, Edend2, Edbai2, Edcid2, Eduf2, Edcep2, Edfone3,
                                                    Edfone4})
    bindings.push_back({w, "", BindKind::Text, kSystem});
  SetBindings(std::move(bindings));
  // The window opens with a new invoice's defaults and its inputs disabled.
  ClearDeletedInvoice();
  SetBrowseState();
}

TTramelquin0051_0::~TTramelquin0051_0() = default;

tq::data::Table& TTramelquin0051_0::RecordTable() { return Data().TBDupFat; }

// Only the name "TBDupFat" resolves, to the form's own table; any other name gives null.
tq::data::Table* TTramelquin0051_0::FormTable(const std::string& name) {
  return name == "TBDupFat" ? &TBDupFat : nullptr;
}

void TTramelquin0051_0::FormShow() { FormRefresh(); }

void TTramelquin0051_0::FormRefresh() { tq::data::RefreshGroup::RefreshIfOpen(TBDupFat); }

// On each activation the date label and the grid headings are set again. When the look-up has
// flagged a pick, the grid rows are refilled from schedule_ with the current number and value
// text.
void TTramelquin0051_0::FormActivate() {
  refresh_.InstallAsActivationHandler();
  Lbdata->setText(TodayText());
  StringGrid1->setHorizontalHeaderLabels({QString::fromUtf8("Nº Duplicata/Fatura"), QStringLiteral("Valor"),
                                          QStringLiteral("Vencimento"), QStringLiteral("Ordem")});
  // The issue and due dates keep what the window shows: only Novo and the
  // clearing put today into them.
  if (TTramelquin0051_1* lookup = InvoiceLookup(); lookup && lookup->InvoicePicked) RefillInstalmentGrid();
}

// Parses strictly as dd/MM/yyyy. Text that is no such date, for example an empty text or a 30
// February, throws ConversionError quoting the text and leaves the edit unchanged.
void TTramelquin0051_0::SetDate(tq::ui::DateEdit* edit, const QString& ddmmyyyy) {
  const QDate d = QDate::fromString(ddmmyyyy, QStringLiteral("dd/MM/yyyy"));
  if (!d.isValid())
    throw tq::data::ConversionError(tq::sys::QuotedValue(ddmmyyyy.toStdString(), "'") + " não é uma data válida");
  edit->setDate(d);
}

// Sizes the grid to the schedule, with at least one row, so an empty schedule still shows one
// blank row. For example, three instalments give three rows. clearContents drops the old items
// before the refill.
void TTramelquin0051_0::ShowSchedule() {
  StringGrid1->setRowCount(std::max<int>(1, static_cast<int>(schedule_.size())));
  StringGrid1->clearContents();
  RefillInstalmentGrid();
}

// Each row repeats the invoice number and the whole value from the edits, then shows that
// instalment's due date and order. Instalments beyond the current row count are skipped, so
// FormActivate fills only the rows that ShowSchedule sized.
void TTramelquin0051_0::RefillInstalmentGrid() {
  for (size_t r = 0; r < schedule_.size() && static_cast<int>(r) < StringGrid1->rowCount(); ++r) {
    const QString cells[] = {Edmat->text(), Edvalor->text(), QString::fromStdString(schedule_[r].dueDate),
                             QString::fromStdString(schedule_[r].order)};
    for (int c = 0; c < 4; ++c) StringGrid1->setItem(static_cast<int>(r), c, new QTableWidgetItem(cells[c]));
  }
}

// The row is 1-based: row 1 is the first grid row, and row 0 or a missing item gives empty text.
// Cell(0, 1) is used to test whether the first row holds an invoice number.
QString TTramelquin0051_0::Cell(int col, int row) const {
  const QTableWidgetItem* item = row >= 1 ? StringGrid1->item(row - 1, col) : nullptr;
  return item ? item->text() : QString();
}

// Order matters. The schedule and the look-up flag are cleared first, then the pattern's clear
// runs, and the invoice defaults are set last so they override what the pattern left.
void TTramelquin0051_0::ClearForm() {
  schedule_.clear();
  if (TTramelquin0051_1* lookup = InvoiceLookup()) lookup->InvoicePicked = false;
  RecordEditForm::ClearForm();  // closes the data module's TBDupFat
  ClearDeletedInvoice();         // after the pattern's clear: the defaults of a new invoice
}

// Resets the window to a new invoice: one empty grid row, both TBDupFat tables closed, text edits
// empty, value "0,00", quantity "1", both dates set to today, and Novo's caption and hint
// restored.
void TTramelquin0051_0::ClearDeletedInvoice() {
  StringGrid1->setRowCount(1);
  StringGrid1->clearContents();
  TBDupFat.Close();
  if (tq::core::DataModule1) tq::core::DataModule1->TBDupFat.Close();
  for (tq::ui::Edit* e : {Edcod, Ednome, Edcnpj, Edinscest, Edmat, Edend1, Edbai1, Edcid1, Eduf1, Edfone1, Edfone2,
                          Edend2, Edbai2, Edcid2, Eduf2, Edfone3, Edfone4})
    e->clear();
  Edcep1->clear();
  Edcep2->clear();
  Edvalor->setText(QStringLiteral("0,00"));
  Edqtd->setText(QStringLiteral("1"));
  Edemis->setDate(QDate::currentDate());
  Edvenc->setDate(QDate::currentDate());
  Btn_Novo->setText(QStringLiteral("&Novo"));
  tq::ui::SetHint(Btn_Novo, QString::fromUtf8("Inclusão de dados"));
}

// Print, client look-up and Gerar stay disabled while browsing. EnterEditing enables the last two
// again; a save or a pick enables Print.
void TTramelquin0051_0::SetBrowseState() {
  RecordEditForm::SetBrowseState();
  Btn_Imprimir->setEnabled(false);  // enabled only by a save or a pick
  Btn_Conscli->setEnabled(false);
  Btn_Gerar->setEnabled(false);
}

void TTramelquin0051_0::EnterEditing() {
  SetEditButtons();
  EnableInputs();
  Btn_Conscli->setEnabled(true);
  Btn_Gerar->setEnabled(true);
}

// Copies schedule_, storedRows_ and the key being changed at the moment of the call. The returned
// function writes those copies back, whatever happened to the members in between.
std::function<void()> TTramelquin0051_0::KeepOwnState() {
  return [this, schedule = schedule_, rows = storedRows_, cod = changingCod_, mat = changingMat_] {
    schedule_ = schedule;
    storedRows_ = rows;
    changingCod_ = cod;
    changingMat_ = mat;
  };
}

// Produces one "alterando" line with the key being changed, one "parcela" line per scheduled
// instalment and one "gravada" line per stored row, with fields joined by ';'. Two instalments and
// two stored rows give five lines.
QStringList TTramelquin0051_0::OwnStateText() const {
  QStringList lines{QString::fromStdString("alterando: " + changingCod_ + " " + changingMat_)};
  for (const Instalment& i : schedule_)
    lines << QString::fromStdString("parcela: " + i.dueDate + ";" + i.order + ";" + i.data1 + ";" + i.data2);
  for (const StoredInstalment& r : storedRows_)
    lines << QString::fromStdString("gravada: " + r.cont + ";" + r.dueDate + ";" + r.order + ";" + r.data1 + ";" +
                                    r.data2 + ";" + r.status + ";" + r.payDate + ";" + r.cliente + ";" + r.valor +
                                    ";" + r.dtEmissao);
  return lines;
}

// ClearForm has closed the data module's TBDupFat, so it is reopened here in Cont order before the
// window enters inserting mode.
void TTramelquin0051_0::Btn_NovoClick() {
  ClearForm();
  EnterEditing();
  tq::data::Table& t = Data().TBDupFat;
  t.Close();
  t.SetIndexFieldNames("Cont");
  t.Open();
  SetMode(Mode::Inserting);
  Edcod->setFocus();
}

// The settled check runs once before the lock and again under it, because another station can
// settle an instalment in between. The lock is on the invoice's first row found by client and
// number. The key kept at the end lets Gravar tell whether the invoice on view is being replaced.
void TTramelquin0051_0::Btn_AlterarClick() {
  if (Edcod->text().isEmpty()) {
    ShowAttention(QString::fromUtf8(kMsgSelectToChange));
    return;
  }
  const std::string cod = Edcod->text().toStdString(), mat = Edmat->text().toStdString();
  // Each call reads every stored row of the invoice again; one row with status "PG" is enough to
  // refuse the change.
  auto settled = [&] {
    for (const StoredInstalment& s : ReadInvoice(Data().TBDupFat, cod, mat))
      if (s.status == "PG") return true;
    return false;
  };
  if (settled()) {
    ShowAttention(QString::fromUtf8(kMsgInvoiceSettledNoChange));
    return;
  }
  // The invoice's first row is locked while it is changed.
  if (!LockStoredRow("CodCli;Duplicata", {cod, mat}, kMsgRecordGone)) return;
  if (settled()) {  // settled at another station meanwhile
    ReleaseRecordLock();
    ShowAttention(QString::fromUtf8(kMsgInvoiceSettledNoChange));
    return;
  }
  ShowRecordUnderLock();
  changingCod_ = cod;
  changingMat_ = mat;
  EnterEditing();
  SetMode(Mode::Changing);
  Edcod->setFocus();
}

// ValidateRecord sets acceptFlag. Take an invoice being changed as client A, number 1. If the
// number is edited to 2, replaces is false: SaveInvoice refuses with Exists when number 2 is
// already stored, and otherwise inserts new rows while the rows of number 1 stay as they are.
void TTramelquin0051_0::Btn_GravarClick() {
  ValidateRecord();
  if (!acceptFlag() || !StoredValuesPass()) return;
  // A name stored as no text holds, still on view, is refused with its word.
  const InvoiceHeader h{Edcod->text().toStdString(), InputAmount(Ednome), Edmat->text().toStdString(),
                        Edvalor->text().toStdString(), Edemis->text().toStdString()};
  // Only the invoice on view is replaced: a new one, or one whose client or
  // number were changed, never takes the place of another stored invoice.
  const bool replaces = mode() == Mode::Changing && h.codCli == changingCod_ && h.duplicata == changingMat_;
  // The save rewrites the locked rows itself: the lock goes first and comes
  // back when nothing was written.
  const bool changing = mode() == Mode::Changing;
  // Takes the lock back on the key that was being changed, not on the possibly edited one, and
  // only in changing mode.
  auto relock = [&] {
    if (changing) LockStoredRow("CodCli;Duplicata", {changingCod_, changingMat_}, kMsgRecordGone);
  };
  if (changing) ReleaseRecordLock();
  SaveOutcome outcome;
  try {
    outcome = SaveInvoice(Data().TBDupFat, h, schedule_, replaces);
  } catch (...) {
    relock();
    throw;
  }
  // Only Saved leaves the lock released. The other outcomes keep the mode and the typed values,
  // and show their message.
  if (outcome != SaveOutcome::Saved) relock();
  switch (outcome) {
    case SaveOutcome::Exists:
      ShowAttention(QString::fromUtf8(kMsgInvoiceExists));
      return;
    case SaveOutcome::NoSchedule:
      ShowAttention(QString::fromUtf8(kMsgInvoiceNoSchedule));
      return;
    case SaveOutcome::HasSettled:
      ShowAttention(QString::fromUtf8(kMsgInvoiceHasSettled));
      return;
    case SaveOutcome::Saved:
      break;
  }
  // After a save the window goes back to browsing, and Print is enabled for the invoice just
  // stored.
  SetBrowseState();
  SetMode(Mode::None);
  Btn_Imprimir->setEnabled(true);
}

// Deletion needs a client code and a filled first grid row. It then shows the TTramelquin0051_3
// window with Edsenha cleared and focused, and does nothing when that window is not found.
void TTramelquin0051_0::Btn_ExcluirClick() {
  if (Edcod->text().isEmpty() || Cell(0, 1).isEmpty()) {
    ShowAttention(QString::fromUtf8(kMsgSelectToDelete));
    return;
  }
  auto* gate = dynamic_cast<TTramelquin0051_3*>(tq::core::FindForm("TTramelquin0051_3"));
  if (!gate) return;
  gate->ShowForm();
  gate->Edsenha->clear();
  gate->Edsenha->setFocus();
}

void TTramelquin0051_0::EdqtdExit() {
  // Only empty text and exactly "0" are replaced; text such as "00" is left for Gerar's integer
  // conversion.
  if (Edqtd->text().isEmpty() || Edqtd->text() == QLatin1String("0")) Edqtd->setText(QStringLiteral("1"));
}

// Text that does not convert to an integer throws ConversionError, and a negative count is clamped
// to 0. For example, quantity "3" passes 3 with the first due date's text to InstalmentSchedule,
// and the result replaces schedule_ and the grid.
void TTramelquin0051_0::Btn_GerarClick() {
  if (Edcod->text().isEmpty()) {
    ShowAttentionQuestion(QString::fromUtf8(kMsgNoClientForSchedule));
    return;
  }
  int n = 0;
  if (!PlatformStrToInt(Edqtd->text().toStdString(), n))
    throw tq::data::ConversionError(tq::sys::QuotedValue(Edqtd->text().toStdString(), "'") +
        " não é um número inteiro válido");
  schedule_ = InstalmentSchedule(Edvenc->text().toStdString(), std::max(n, 0));
  ShowSchedule();
}

// An empty row clears the code and the name, runs the person fill and stops at the code test.
// Otherwise the unread word that is kept first comes from the name, then the person fill, then the
// value. SetDate throws when a stored date does not parse. Finally the quantity is set to the
// number of stored rows, the form's table is reopened and Print is enabled.
void TTramelquin0051_0::LoadPickedInvoice(tq::data::Table& row) {
  auto field = [&row](const char* name) { return row.IsEmpty() ? std::string() : row.FieldByName(name).AsString(); };
  Edcod->setText(QString::fromStdString(field("CodCli")));
  // The name the invoice was issued to, as stored where no text holds it.
  std::optional<std::string> unread;
  if (row.IsEmpty()) {
    DropStoredValue(Ednome);
    Ednome->clear();
  } else {
    const StoredAmount name = ReadStoredAmount(row.FieldByName("Cliente"));
    ShowStoredAmount(Ednome, name);
    unread = name.word;
  }
  // The person fill's unread word is kept only when the name gave none.
  if (const std::optional<std::string> person = FillPersonsOnLoad(this, PersonFills()); person && !unread)
    unread = person;
  if (unread) NoteUnreadText(*unread);
  if (Edcod->text().isEmpty()) return;
  MarkCodeOnView(Edcod);  // the invoice's client, shown with the invoice
  const StoredAmount value = ReadStoredAmount(row.FieldByName("Valor"));
  ShowStoredAmount(Edvalor, value);
  if (value.word && !unread) unread = value.word;
  Edmat->setText(QString::fromStdString(field("Duplicata")));
  SetDate(Edemis, QString::fromStdString(field("DtEmissao")));
  schedule_.clear();
  // storedRows_ is the snapshot that DeleteInvoiceAsRead later compares against, so any change to
  // these rows after this point makes the deletion report Changed. ReadInvoice leaves the data
  // module's table closed.
  storedRows_ = ReadInvoice(Data().TBDupFat, field("CodCli"), field("Duplicata"));
  for (const StoredInstalment& s : storedRows_) schedule_.push_back({s.dueDate, s.order, s.data1, s.data2});
  // Gerar starts from the invoice's first due date, whichever instalment
  // was picked.
  SetDate(Edvenc, QString::fromStdString(schedule_.empty() ? field("DtVenc") : schedule_.front().dueDate));
  Edqtd->setText(QString::number(schedule_.size()));
  ShowSchedule();
  TBDupFat.Close();
  TBDupFat.Open();
  Btn_Imprimir->setEnabled(true);
  SayUnreadValue(unread);
}

void TTramelquin0051_0::ShowLockedRecord(tq::data::Table& row) { LoadPickedInvoice(row); }

// Setting the flag lets the next FormActivate refill the grid.
void TTramelquin0051_0::CarryRecord(tq::data::Table& row) {
  // Picked (an insert or change ended first clears the look-up's flag).
  if (TTramelquin0051_1* lookup = InvoiceLookup()) lookup->InvoicePicked = true;
  LoadPickedInvoice(row);
}

// Locks the first row found by the client and number shown in the window.
bool TTramelquin0051_0::LockForDeletion() {
  return LockStoredRow("CodCli;Duplicata", {Edcod->text().toStdString(), Edmat->text().toStdString()},
                       kMsgRecordGone);
}

// The window's lock is released first because DeleteInvoiceAsRead deletes every row in its own
// transaction. It reports Changed when the rows differ from storedRows_, and Refused when another
// station holds an instalment. Any other engine error goes on to the caller.
RecordEditForm::Deletion TTramelquin0051_0::DeleteLockedRecord(tq::data::Table&) {
  ReleaseRecordLock();  // the deletion locks every instalment itself
  try {
    if (!DeleteInvoiceAsRead(Data().TBDupFat, Edcod->text().toStdString(), Edmat->text().toStdString(),
                             storedRows_))
      return Deletion::Changed;
  } catch (const tq::data::EngineError& e) {
    if (e.code() != tq::data::EngineError::Code::RecordLocked) throw;
    ShowAttention(QString::fromUtf8(kMsgLocked));  // another station holds an instalment
    return Deletion::Refused;
  }
  return Deletion::Deleted;
}

// %1 is replaced by the invoice number shown in Edmat.
QString TTramelquin0051_0::DeletedText() const { return QString::fromUtf8(kMsgInvoiceDeleted).arg(Edmat->text()); }

// Returns the name first, then one "due|order|data1|data2" line per scheduled instalment.
QStringList TTramelquin0051_0::KeptValues() const {
  QStringList values{Ednome->text()};
  for (const Instalment& i : schedule_)
    values << QString::fromStdString(i.dueDate + "|" + i.order + "|" + i.data1 + "|" + i.data2);
  return values;
}

// A stored record counts as on view when both the client code and the number are filled.
bool TTramelquin0051_0::StoredRecordOnView() const {
  return !Edcod->text().isEmpty() && !Edmat->text().isEmpty();
}

// Opens a separate table in client and number order. It returns null when that client and number
// are no longer stored.
std::unique_ptr<tq::data::Table> TTramelquin0051_0::ReadRecordOnView() {
  std::unique_ptr<tq::data::Table> row = tq::data::OpenOwnTable(RecordTable(), "CodCli;Duplicata");
  if (!row->FindKey({Edcod->text().toStdString(), Edmat->text().toStdString()})) row.reset();
  return row;
}

QStringList TTramelquin0051_0::PrintedValues() const {
  return ShownValues() + PersonTextsOnView(this, PersonFills());
}

// Builds the slip data from the stored record, not from the edits. It starts from the texts shown
// on load, overlays the person texts and takes the name from the stored Cliente. The due dates are
// read through another separate table. When no instalment is left, a message is shown and nothing
// is printed. The amount in words is derived from the stored value text.
std::optional<InvoiceSlipData> TTramelquin0051_0::StoredInvoiceSlips() {
  const std::unique_ptr<tq::data::Table> row = StoredRecordToPrint();
  if (!row) return std::nullopt;
  std::map<QString, QString> shown = TextsOnLoad(*row);
  for (const auto& [control, text] : PersonTextsOnLoad(this, PersonFills(), shown)) shown[control] = text;
  shown[Ednome->objectName()] = TextAsShownBy(Ednome, FieldText(*row, "Cliente"));  // the name it was issued to
  auto t = [&shown](const QWidget* control) { return shown[control->objectName()].toStdString(); };
  InvoiceSlipData d;
  // One page per stored instalment.
  const std::unique_ptr<tq::data::Table> rows = tq::data::OpenOwnTable(RecordTable());
  // ReadInvoice closes the table it is given, and here that table is the separate copy.
  for (const StoredInstalment& s : ReadInvoice(*rows, t(Edcod), t(Edmat))) d.dueDates.push_back(s.dueDate);
  if (d.dueDates.empty()) {
    ShowAttention(QString::fromUtf8(kMsgRecordGoneNotPrinted));
    return std::nullopt;
  }
  d.value = t(Edvalor);
  d.amountInWords = AmountInWords(d.value);
  d.company = ReadSlipCompany(Data().TBEmpresa);
  d.invoice = t(Edmat);
  d.issueDate = t(Edemis);
  d.payer = t(Ednome);
  d.payerCnpj = t(Edcnpj);
  d.payerInscEst = t(Edinscest);
  auto address = [&t](const QWidget* e, const QWidget* b, const QWidget* c, const QWidget* u, const QWidget* cep,
                      const QWidget* f1, const QWidget* f2) {
    return SlipAddress{t(e), t(b), t(c), t(u), t(cep), t(f1), t(f2)};
  };
  d.billing = address(Edend1, Edbai1, Edcid1, Eduf1, Edcep1, Edfone1, Edfone2);
  d.collection = address(Edend2, Edbai2, Edcid2, Eduf2, Edcep2, Edfone3, Edfone4);
  return d;
}

// Printing needs a first grid cell. Afterwards the window is cleared and goes back to browsing, so
// another print needs a new pick or save.
void TTramelquin0051_0::Btn_ImprimirClick() {
  if (Cell(0, 1).isEmpty()) {
    ShowAttentionQuestion(QString::fromUtf8(kMsgNothingToPrint));
    return;
  }
  const std::optional<InvoiceSlipData> d = StoredInvoiceSlips();
  if (!d) return;
  tq::output::preview::LoadLogo(slip_.layout(), {"QRImage1", "QRImage2"});
  PrintSlipPages(slip_.Pages(*d));
  ClearForm();
  SetBrowseState();
}

}  // namespace tq::finance
