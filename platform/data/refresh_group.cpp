/*
 * Binds an owner's refresh callback to post and activation events, re-reading its open tables and
 * queries.
 */
#include "platform/data/refresh_group.h"

#include "platform/system/activation.h"

namespace tq::data {

RefreshGroup::RefreshGroup(std::function<void()> formRefresh) : formRefresh_(std::move(formRefresh)) {}

void RefreshGroup::WatchPosts(Table& table) {
  // Captures this and table by reference, so both must outlive the handler.
  table.AfterPost = [this, &table](Table&) {
    if (!table.Active()) return;
    table.SaveAndFlush();
    table.FlushBuffers();
    FormRefresh();
  };
}

void RefreshGroup::InstallAsActivationHandler() const {
  // Only a weak reference is captured; once alive_ dies with the group, the handler skips the
  // refresh.
  std::weak_ptr<int> alive = alive_;
  sys::SetActivationHandler([alive, refresh = formRefresh_] {
    if (!alive.expired() && refresh) refresh();
  });
}

void RefreshGroup::RefreshIfOpen(Table& table) {
  if (table.Active()) table.Refresh();
}

void RefreshGroup::RefreshIfOpen(Query& query) {
  if (query.Active()) query.Refresh();
}

}  // namespace tq::data
