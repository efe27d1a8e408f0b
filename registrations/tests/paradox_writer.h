// Test fixtures: real Paradox table files written with pxlib, laid out as
// the older edition's tables, their texts in a DOS or Windows code page.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tq::registrations::testing {

// The code page of the older edition's tables (language driver
// "Paradox 'intl' 850", DOS Latin-1).
inline constexpr int kOlderEditionCodePage = 850;

// A field: "NAME:A60" (alpha of 60), "NAME:D" (date), "NAME:$" (currency),
// "NAME:N" (number), "NAME:S" (short), "NAME:L" (logical), "NAME:M" (memo).
using PxLayout = std::vector<std::string>;
// Values by field name: UTF-8 texts, dates "dd/mm/yyyy", numbers "12,5",
// logicals "True"/"False". A field left out is stored empty (null).
using PxRow = std::map<std::string, std::string>;

// Writes the table file with pxlib. Texts are converted from UTF-8 to
// `codePage`, which the header records (or `recordedCodePage`, when it is
// not -1: 0 records none). A keyed table has the first field as its primary
// key; rows are written in the order given.
void WriteParadoxTable(const std::filesystem::path& file, const PxLayout& layout, const std::vector<PxRow>& rows,
                       int codePage = kOlderEditionCodePage, bool keyed = true, int recordedCodePage = -1);

// The older edition's layouts of "tbclientes.db", "tbmotociclista.DB" and
// "tbdespesa.DB".
const PxLayout& OlderClientLayout();
const PxLayout& OlderDriverLayout();
const PxLayout& OlderExpenseTypeLayout();

}  // namespace tq::registrations::testing
