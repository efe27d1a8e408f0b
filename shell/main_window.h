// The main window TTramelquin000_0: menus, status bar, login panel,
// connection panel and news panel.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/ui/form.h"
#include "shell/menu_table.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QTimer;

namespace tq::ui {
class Edit;
class MaskEdit;
}

namespace tq::shell {

class NewsDownload;
struct NewsFetchResult;

// A picture of the news panel; a click opens the vendor's web page.
class NewsImage : public QLabel {
  Q_OBJECT
 public:
  NewsImage(const QString& name, QWidget* parent);
 signals:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

// "Trocar de Usuário" over a window with a change being typed (%1 its caption).
inline constexpr char kMsgDiscardOnSwitch[] =
    "A alteração que está sendo digitada em \"%1\" não foi gravada. Deseja descartá-la e trocar de usuário?";

// The login with the published default password ended without a new one.
inline constexpr char kMsgDefaultPasswordKept[] =
    "A senha padrão deve ser trocada no primeiro acesso. Nenhum usuário entrou no sistema.";

class TTramelquin000_0 : public tq::ui::MainWindowForm {
  Q_OBJECT
 public:
  explicit TTramelquin000_0(QWidget* owner = nullptr);
  ~TTramelquin000_0() override;

  // Creation step: work tables, connection panel, news download and panel.
  void FormCreate() override;
  // Date guard, top menus, user list, login button, hint handler.
  void FormActivate() override;

  void Btn_OkClick();
  void TrocardeUsurio1Click();
  void Timer1Timer();
  void StatusBarHint(const QString& hint);
  void ImageClick();

  // Runs the handler of a menu item as a click would (nothing when the item
  // is disabled); false when there is no such item.
  bool ClickMenuItem(const std::string& name);
  QAction* MenuAction(const std::string& name) const;

  // The status bar's four panels.
  QLabel* StatusPanel(int index) const { return panels_[index]; }

  // Opens an URL for the news pictures (replaceable in tests).
  static void SetUrlOpener(std::function<void(const QString&)> opener);

  // Parts of FormCreate, also run on their own by tests.
  void ShowConnection(bool online, const std::string& localAddress, const std::string& lastAddress);
  void CheckConnection();
  // Starts the download of the news pictures on a thread of its own; each
  // picture that arrives whole is shown, the failures in one error box.
  void DownloadNews();
  // Shows the pictures and the text on disk, each picture on its own; one
  // error box names those that cannot be shown. Where this user may not
  // read the folder (or the start could not keep the pristine copies or the
  // pictures there) the text panel says why, before the news text, and no
  // box does.
  void ShowNews();
  // Handles events until the news download has ended and been shown (true),
  // or `timeoutMs` passed. True at once when none runs.
  bool WaitForNews(int timeoutMs);

  // Controls.
  QComboBox* DBLCBUsuario = nullptr;
  tq::ui::Edit* Edsenha = nullptr;
  QPushButton* Btn_Ok = nullptr;
  QLabel* Label3 = nullptr;
  QLineEdit* Ed_IpW = nullptr;
  QLineEdit* Ed_Ip = nullptr;
  QLineEdit* Ed_Tip = nullptr;
  QRadioButton* Ed_1 = nullptr;
  QRadioButton* Ed_2 = nullptr;
  tq::ui::MaskEdit* Ed_Dat = nullptr;
  QTextEdit* Ed_Texto = nullptr;
  QLabel* Image1 = nullptr;
  NewsImage* Images[6] = {};  // Image2 .. Image7
  QTimer* Timer1 = nullptr;

 private:
  void BuildMenu();
  void BuildPanels();
  void RunMenuItem(const MenuItemDef& item);
  void SetGovernedItemsEnabled(bool enabled);
  // Closes every window of the user logging out; a window where a change is
  // being typed asks first. False (nothing closed) when an answer is No.
  bool CloseUserWindows();
  void FillUserList();
  void LockLoginPanel(bool locked);

  void NewsDownloaded(const NewsFetchResult& result);

  std::map<std::string, QAction*> actions_;
  std::map<std::string, QMenu*> menus_;
  QLabel* panels_[4] = {};
  std::unique_ptr<NewsDownload> newsDownload_;
  bool newsPending_ = false;
  std::string folderNotice_;  // why the pristine folder cannot be used here; "" when it can
};

extern TTramelquin000_0* Tramelquin000_0;

}  // namespace tq::shell
