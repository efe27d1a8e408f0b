// Save-and-flush after every post, and refresh on activation, for an owner of
// tables (the data module or a window with tables of its own).
#pragma once

#include <functional>
#include <memory>

#include "platform/data/table.h"

namespace tq::data {

class RefreshGroup {
 public:
  // formRefresh is the owner's FormRefresh (re-reads its open tables/queries).
  explicit RefreshGroup(std::function<void()> formRefresh);

  // Installs the after-post rule on `table`: when it is open, save its
  // pending changes, flush, then call the owner's FormRefresh.
  void WatchPosts(Table& table);

  // Makes the owner's FormRefresh the application's activation handler.
  // Once this group is destroyed (its window closed) that handler does nothing.
  void InstallAsActivationHandler() const;

  void FormRefresh() const { if (formRefresh_) formRefresh_(); }

  // Refresh helpers for FormRefresh implementations: re-read when open.
  static void RefreshIfOpen(Table& table);
  static void RefreshIfOpen(Query& query);

 private:
  std::function<void()> formRefresh_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace tq::data
