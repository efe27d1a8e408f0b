/*
 * Checks a four-item radio group laid out in two columns on a listing form. It also checks that
 * folder browsing returns what an installed hook answers, and nothing without one.
 */
#include <QRadioButton>
#include <QTest>

#include "platform/ui/folder_browser.h"
#include "platform/ui/form.h"
#include "platform/ui/radio_group.h"
#include "platform/ui/tests/ui_test_support.h"

namespace {

using namespace tq::ui;
using tq::ui::test::UiTest;

// Each test gets a shown form holding the group. The handler appends ItemIndex at the moment it
// runs, so `clicks` records each choice as the handler saw it.
class RadioGroupTest : public UiTest {
 protected:
  RadioGroupTest() : form("TTramelquin0011_2") {
    group = new RadioGroup("Edtip", "Tipo", {"Jato de Tinta", "Matricial", "HTML", "Criar um Arquivo"}, 2,
                           &form);
    group->OnClick([this] { clicks.push_back(group->ItemIndex()); });
    form.ShowForm();
  }
  Form form;
  RadioGroup* group = nullptr;
  std::vector<int> clicks;
};

TEST_F(RadioGroupTest, ItemIndexFollowsClicksAndClearsWithoutAClick) {
  EXPECT_EQ(group->ItemIndex(), -1);
  EXPECT_EQ(group->Items(), (QStringList{"Jato de Tinta", "Matricial", "HTML", "Criar um Arquivo"}));
  QTest::mouseClick(group->Button(3), Qt::LeftButton);
  QTest::mouseClick(group->Button(1), Qt::LeftButton);
  QTest::mouseClick(group->Button(1), Qt::LeftButton);  // already chosen: no click
  EXPECT_EQ(group->ItemIndex(), 1);
  EXPECT_TRUE(group->Button(1)->isChecked());
  EXPECT_FALSE(group->Button(3)->isChecked());
  // Clearing from code adds nothing to `clicks`: the vector checked below holds only the two
  // clicks and the later choice of item 2.
  group->SetItemIndex(-1);
  EXPECT_EQ(group->ItemIndex(), -1);
  for (int i = 0; i < group->Count(); ++i) EXPECT_FALSE(group->Button(i)->isChecked()) << i;
  group->SetItemIndex(2);  // code chooses an item: the handler runs
  // Trace: the clicks on 3 and 1 add 3 and 1, the repeat on 1 and the clear add nothing, and
  // SetItemIndex(2) adds 2, giving {3, 1, 2}.
  EXPECT_EQ(clicks, (std::vector<int>{3, 1, 2}));
  // Two columns: items 0 and 1 in the first, 2 and 3 in the second.
  EXPECT_LT(group->Button(0)->x(), group->Button(2)->x());
  EXPECT_EQ(group->Button(0)->x(), group->Button(1)->x());
}

TEST_F(RadioGroupTest, FolderBrowserIsAnsweredByTheHookOrCancelledOffscreen) {
  // No hook is set at this point, so the call yields no folder.
  EXPECT_FALSE(BrowseForFolder("Selecione", "").has_value());
  QString seenCaption, seenStart;
  SetFolderBrowserHook([&](const QString& caption, const QString& start) -> std::optional<QString> {
    seenCaption = caption;
    seenStart = start;
    return QStringLiteral("/tmp/x");
  });
  EXPECT_EQ(BrowseForFolder("Selecione a Pasta", "/tmp").value_or(""), "/tmp/x");
  // An empty hook removes the one set above, so later tests browse without a hook again; the
  // captured caption and start stay for the checks below.
  SetFolderBrowserHook({});
  EXPECT_EQ(seenCaption, "Selecione a Pasta");
  EXPECT_EQ(seenStart, "/tmp");
}

}  // namespace
