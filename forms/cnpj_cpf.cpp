/*
 * Validates CNPJ and CPF numbers. Digits pulls the digits out of the masked or bare form, and
 * CheckDigit computes each of the two mod-11 check digits from the digits before it.
 */
#include "forms/cnpj_cpf.h"

#include <vector>

namespace tq::forms {
namespace {

// The digits of `text`: the masked form when its separators are in place,
// else the whole text when it has `bare` characters; empty when malformed.
std::vector<int> Digits(const std::string& text, size_t maskedLen,
                        const std::vector<std::pair<size_t, char>>& separators, size_t bare) {
  std::string raw;
  bool masked = text.size() == maskedLen;
  if (masked) {
    // Separator positions count from 1, so a CPF's dots and dash sit at indexes 3, 7 and 11.
    for (auto [pos, ch] : separators)
      if (text[pos - 1] != ch) masked = false;
  }
  if (masked) {
    for (size_t i = 1; i <= text.size(); ++i) {
      bool sep = false;
      for (auto [pos, ch] : separators) sep |= pos == i;
      if (!sep) raw += text[i - 1];
    }
  } else if (text.size() == bare) {
    raw = text;
  } else {
    return {};
  }
  std::vector<int> d;
  for (char c : raw) {
    if (c < '0' || c > '9') return {};
    d.push_back(c - '0');
  }
  return d;
}

int CheckDigit(const std::vector<int>& digits, const std::vector<int>& weights) {
  int sum = 0;
  for (size_t i = 0; i < weights.size(); ++i) sum += digits[i] * weights[i];
  int r = sum % 11;
  // CPF 123.456.789-09: the first sum is 210, remainder 1, giving 0; the second sum is 255,
  // remainder 2, giving 9.
  return r < 2 ? 0 : 11 - r;
}

}  // namespace

bool IsValidCnpj(const std::string& text) {
  auto d = Digits(text, 18, {{3, '.'}, {7, '.'}, {11, '/'}, {16, '-'}}, 14);
  // A malformed text, the blank masks included, yields no digits and fails here.
  if (d.size() != 14) return false;
  return CheckDigit(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) == d[12] &&
         CheckDigit(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}) == d[13];
}

bool IsValidCpf(const std::string& text) {
  auto d = Digits(text, 14, {{4, '.'}, {8, '.'}, {12, '-'}}, 11);
  if (d.size() != 11) return false;
  return CheckDigit(d, {10, 9, 8, 7, 6, 5, 4, 3, 2}) == d[9] &&
         CheckDigit(d, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}) == d[10];
}

}  // namespace tq::forms
