// The address block of the client and company windows: street, district,
// city, state, postal code, area code, two phones with their kinds and the
// contact, in a group box; and the copy of block 1 over block 2 that Enter in
// block 1's contact makes.
#pragma once

#include <QString>

#include <vector>

#include "forms/record_edit_form.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QWidget;

namespace tq::ui {
class Edit;
class MaskEdit;
}  // namespace tq::ui

namespace tq::forms {

// What differs between the windows that show the block.
struct AddressBlockForm {
  QString caption;       // the group box's caption
  QString streetLabel;   // "Endereço :", "Rua/Avenida :"
  QString stateLabel;    // "UF :", "Estado :"
  QString contactLabel;  // "Contato :", "Responsável :"
  int streetMaxLength = 60;
  // The two phones as phone edits (forms/phone_plate: 8 or 9 digits);
  // false: plain edits of 10.
  bool phoneEdits = false;
};

// Controls of block n (objectNames Ed_End<n>, Ed_Bairro<n>, Ed_Cid<n>,
// Cb_Est<n>, Ed_Cep<n>, Ed_Ddd<n>, Ed_Tel<n>_1, Cb_Tipofone<n>_1, Ed_Tel<n>_2,
// Cb_Tipofone<n>_2, Ed_Contato<n>), in this tab order.
struct AddressBlock {
  QGroupBox* box = nullptr;
  tq::ui::Edit *end = nullptr, *bairro = nullptr, *cid = nullptr;
  QComboBox* est = nullptr;
  tq::ui::MaskEdit* cep = nullptr;
  tq::ui::Edit* ddd = nullptr;
  QLineEdit* tel1 = nullptr;
  QComboBox* tipo1 = nullptr;
  QLineEdit* tel2 = nullptr;
  QComboBox* tipo2 = nullptr;
  tq::ui::Edit* contato = nullptr;
};

// Builds block `n` (1 or 2; box objectName Endereco<n>; the postal-code label
// of block 2 reads "CEP:"). Every input moves on with Enter; block 1's
// contact gets its Enter from InstallAddressCopy.
AddressBlock BuildAddressBlock(QWidget* parent, int n, const AddressBlockForm& form);

// Copies every input of `from` into `to` (combos made typeable first).
void CopyAddressBlock(const AddressBlock& from, const AddressBlock& to);

// Enter in `from`'s contact: moves on, then copies `from` over `to`.
void InstallAddressCopy(const AddressBlock& from, const AddressBlock& to);

// The bindings of block n to its fields ENDERECO<n> ... CONTATO<n>, in the
// order they are written. The district, and the area code of block 2, are
// left out of the all-fields-blank check.
std::vector<FieldBinding> AddressBindings(const AddressBlock& b, int n);

// Points a window's named members (Endereco1, Ed_End1 ... Ed_Contato2) at
// the controls of its two blocks.
template <class W>
void NameAddressControls(W* w, const AddressBlock& b1, const AddressBlock& b2) {
  w->Endereco1 = b1.box, w->Ed_End1 = b1.end, w->Ed_Bairro1 = b1.bairro, w->Ed_Cid1 = b1.cid;
  w->Cb_Est1 = b1.est, w->Ed_Cep1 = b1.cep, w->Ed_Ddd1 = b1.ddd, w->Ed_Tel1_1 = b1.tel1;
  w->Cb_Tipofone1_1 = b1.tipo1, w->Ed_Tel1_2 = b1.tel2, w->Cb_Tipofone1_2 = b1.tipo2, w->Ed_Contato1 = b1.contato;
  w->Endereco2 = b2.box, w->Ed_End2 = b2.end, w->Ed_Bairro2 = b2.bairro, w->Ed_Cid2 = b2.cid;
  w->Cb_Est2 = b2.est, w->Ed_Cep2 = b2.cep, w->Ed_Ddd2 = b2.ddd, w->Ed_Tel2_1 = b2.tel1;
  w->Cb_Tipofone2_1 = b2.tipo1, w->Ed_Tel2_2 = b2.tel2, w->Cb_Tipofone2_2 = b2.tipo2, w->Ed_Contato2 = b2.contato;
}

}  // namespace tq::forms
