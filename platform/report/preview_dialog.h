// The modal print preview of a page model: the pages one under the other,
// each drawn when it comes into view (a document of thousands of pages opens
// at once), zoom (fit the width, fit the page, in and out, a percentage),
// paging, and printing through the print dialog (to a printer, or to a PDF
// file), as Qt's own preview dialog offers them. Given a layout run, it opens
// on the first page and lays out the rest while it is open, a few pages at a
// time between the user's events.
#pragma once

#include <QDialog>

#include <exception>

#include "platform/report/layout.h"
#include "platform/report/page_model.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QTimer;

namespace tq::report {

class PreviewPages;

class PreviewDialog : public QDialog {
  Q_OBJECT
 public:
  // `model` (or `run`) and `printer` (set up for the model) outlive the dialog.
  PreviewDialog(const PageModel& model, QPrinter& printer, QWidget* parent = nullptr);
  PreviewDialog(LayoutRun& run, QPrinter& printer, QWidget* parent = nullptr);
  ~PreviewDialog() override;

  // The pages laid out so far (all of them once the layout is done).
  int pageCount() const;
  bool laidOut() const;
  // An error of the layout while the dialog was open (it then closed).
  std::exception_ptr failure() const { return failure_; }
  // The page in the middle of the view, from 1.
  int currentPage() const;
  // Shows `page` (from 1) from its top.
  void setCurrentPage(int page);
  QPrinter* printer() { return &printer_; }
  // Prints the pages on printer() as it is set (the range a print dialog
  // chose, else every page): what the print action does once its print
  // dialog is accepted. Printed to a file, the file is written by
  // PrintModelToFile and its absolute path goes to the handler of
  // SetPrintedToFileHandler (render.h); a refusal shows its message.
  void printPages();
  // Pages drawn since the dialog was made.
  int pagesDrawn() const;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void Build();
  void LayOutMore();      // a few more pages, between the user's events
  bool LayOutAll();       // the rest at once (false on an error, the dialog closed)
  void Print();
  void FitWidth();
  void FitPage();
  void Zoom(double factor);
  void ZoomTyped();
  void ShowState();  // page number, zoom percentage, paging actions

  const PageModel& model_;
  LayoutRun* run_ = nullptr;
  QPrinter& printer_;
  QTimer* layOut_ = nullptr;
  std::exception_ptr failure_;
  PreviewPages* pages_ = nullptr;
  QAction *fitWidth_ = nullptr, *fitPage_ = nullptr;
  QAction *first_ = nullptr, *previous_ = nullptr, *next_ = nullptr, *last_ = nullptr;
  QComboBox* zoom_ = nullptr;
  QLineEdit* pageNumber_ = nullptr;
  QLabel* pageTotal_ = nullptr;
};

}  // namespace tq::report
