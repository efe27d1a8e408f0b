/*
 * Builds one address group box with n-suffixed object names on a four-row grid, and links it to
 * storage and to the other block. A window builds blocks 1 and 2, then calls InstallAddressCopy so
 * that Enter in block 1's contact runs CopyAddressBlock. It binds each block to its n-suffixed
 * fields through AddressBindings. The struct holds only pointers; the group box owns the widgets
 * as their parent.
 */
#include "forms/address_block.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>

#include <iterator>
#include <utility>

#include "forms/phone_plate.h"
#include "forms/window_helpers.h"
#include "platform/ui/control_events.h"
#include "platform/ui/edits.h"

namespace tq::forms {

AddressBlock BuildAddressBlock(QWidget* parent, int n, const AddressBlockForm& form) {
  const QByteArray s = QByteArray::number(n);
  // Object names are base, block number, then suffix: for n = 2, name("Ed_Tel", "_1") gives
  // Ed_Tel2_1.
  auto name = [&](const char* base, const char* suffix = "") { return QByteArray(base) + s + QByteArray(suffix); };
  AddressBlock b;
  b.box = new QGroupBox(form.caption, parent);
  b.box->setObjectName(QString::fromLatin1(name("Endereco")));
  QWidget* box = b.box;
  b.end = MakeEdit(box, name("Ed_End"), form.streetMaxLength);
  b.bairro = MakeEdit(box, name("Ed_Bairro"), 30);
  b.cid = MakeEdit(box, name("Ed_Cid"), 30);
  b.est = MakeCombo(box, name("Cb_Est"), UfList(), 2);
  b.cep = MakeMaskEdit(box, name("Ed_Cep"), "99999-999;1;_");
  b.ddd = MakeEdit(box, name("Ed_Ddd"), 3);
  auto phone = [&](const char* suffix) -> QLineEdit* {
    if (form.phoneEdits) return MakePhoneEdit(box, name("Ed_Tel", suffix));
    return MakeEdit(box, name("Ed_Tel", suffix), 10);
  };
  b.tel1 = phone("_1");
  b.tipo1 = MakeCombo(box, name("Cb_Tipofone", "_1"), PhoneKinds(), 10);
  b.tel2 = phone("_2");
  b.tipo2 = MakeCombo(box, name("Cb_Tipofone", "_2"), PhoneKinds(), 10);
  if (n == 1) {
    // Its Enter copies the block (InstallAddressCopy).
    b.contato = new tq::ui::Edit(QString::fromLatin1(name("Ed_Contato")), box);
    b.contato->SetCharCase(tq::ui::CharCase::Upper);
    b.contato->SetMaxLength(80);
  } else {
    b.contato = MakeEdit(box, name("Ed_Contato"), 80);
  }
  b.est->setFixedWidth(60);
  b.cep->setFixedWidth(90);
  b.ddd->setFixedWidth(50);
  b.tel1->setFixedWidth(90);
  b.tel2->setFixedWidth(90);
  b.tipo1->setFixedWidth(90);
  b.tipo2->setFixedWidth(90);

  // Rows: street across columns 1 to 5; district, city, state; postal code, area code, phone 1 and
  // its kind; phone 2, its kind and the contact. Columns 1 and 3 take the spare width.
  auto* g = new QGridLayout(box);
  g->addWidget(MakeLabel(box, form.streetLabel), 0, 0, Qt::AlignRight);
  g->addWidget(b.end, 0, 1, 1, 5);
  g->addWidget(MakeLabel(box, QStringLiteral("Bairro :")), 1, 0, Qt::AlignRight);
  g->addWidget(b.bairro, 1, 1);
  g->addWidget(MakeLabel(box, QStringLiteral("Cidade :")), 1, 2, Qt::AlignRight);
  g->addWidget(b.cid, 1, 3);
  g->addWidget(MakeLabel(box, form.stateLabel), 1, 4, Qt::AlignRight);
  g->addWidget(b.est, 1, 5, Qt::AlignLeft);
  g->addWidget(MakeLabel(box, n == 1 ? QStringLiteral("CEP :") : QStringLiteral("CEP:")), 2, 0, Qt::AlignRight);
  g->addWidget(b.cep, 2, 1, Qt::AlignLeft);
  auto* phones = new QHBoxLayout;
  phones->addWidget(b.ddd);
  phones->addWidget(b.tel1);
  phones->addWidget(b.tipo1);
  phones->addStretch(1);
  g->addWidget(MakeLabel(box, QStringLiteral("Telefones :  DDD")), 2, 2, Qt::AlignRight);
  g->addLayout(phones, 2, 3, 1, 3);
  auto* phone2 = new QHBoxLayout;
  phone2->addWidget(b.tel2);
  phone2->addWidget(b.tipo2);
  phone2->addStretch(1);
  g->addWidget(MakeLabel(box, QStringLiteral("Telefone 2 :")), 3, 0, Qt::AlignRight);
  g->addLayout(phone2, 3, 1);
  g->addWidget(MakeLabel(box, form.contactLabel), 3, 2, Qt::AlignRight);
  g->addWidget(b.contato, 3, 3, 1, 3);
  g->setColumnStretch(1, 1);
  g->setColumnStretch(3, 1);

  // Tab order is chained pair by pair, so each control leads to the next of the 11; a control
  // added to the struct must be placed here to join the chain.
  QWidget* order[] = {b.end, b.bairro, b.cid, b.est, b.cep, b.ddd, b.tel1, b.tipo1, b.tel2, b.tipo2, b.contato};
  for (size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
  return b;
}

void CopyAddressBlock(const AddressBlock& from, const AddressBlock& to) {
  const std::pair<QWidget*, QWidget*> pairs[] = {
      {from.end, to.end},     {from.bairro, to.bairro}, {from.cep, to.cep},     {from.cid, to.cid},
      {from.est, to.est},     {from.ddd, to.ddd},       {from.tel1, to.tel1},   {from.tipo1, to.tipo1},
      {from.tel2, to.tel2},   {from.tipo2, to.tipo2},   {from.contato, to.contato}};
  // Each value is read as text, whatever the source control, and written according to the target's
  // type; a target that is neither a combo nor a line edit is left unchanged.
  for (auto [source, target] : pairs) {
    const QString v = tq::ui::ControlText(source);
    if (auto* c = qobject_cast<QComboBox*>(target)) {
      // setEditText only shows text in a combo that has an edit field, so the combo is switched to
      // its typeable style first.
      SetListStyle(c, false);
      c->setEditText(v);
    } else if (auto* e = qobject_cast<QLineEdit*>(target)) {
      e->setText(v);
    }
  }
}

void InstallAddressCopy(const AddressBlock& from, const AddressBlock& to) {
  // The blocks are captured by value, as copies of their pointers, so the handler still works
  // after the caller's AddressBlock variables are gone.
  tq::ui::OnKeyPress(from.contato, [from, to](char16_t& key) {
    // 13 is Enter; any other key is returned untouched.
    if (key != 13) return;
    tq::ui::EnterAsTab(from.contato, key);
    CopyAddressBlock(from, to);
  });
}

std::vector<FieldBinding> AddressBindings(const AddressBlock& b, int n) {
  const std::string s = std::to_string(n);
  // For n = 2 the phone fields are TELEFONE2_1 and TELEFONE2_2; the unsigned cast gives both
  // branches of the area-code flag one type.
  return {{b.end, "ENDERECO" + s},
          {b.bairro, "BAIRRO" + s, BindKind::Text, kNoBlankTest},
          {b.cep, "CEP" + s},
          {b.cid, "CIDADE" + s},
          {b.est, "UF" + s},
          {b.ddd, "DDD" + s, BindKind::Text, n == 2 ? unsigned(kNoBlankTest) : 0u},
          {b.tel1, "TELEFONE" + s + "_1"},
          {b.tipo1, "TIPOTEL" + s + "_1"},
          {b.tel2, "TELEFONE" + s + "_2"},
          {b.tipo2, "TIPOTEL" + s + "_2"},
          {b.contato, "CONTATO" + s}};
}

}  // namespace tq::forms
