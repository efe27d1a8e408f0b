// A second process that takes and holds record locks (tq_lock_holder).
#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>

namespace tq::registrations {

// Runs the lock holder: "try" returns its one-line answer; "hold" keeps the
// process (and its lock) until Release.
class OtherProcess {
 public:
  static QString Try(const char* table, const char* keyField, const char* key) {
    QProcess p;
    p.start(QStringLiteral(TQ_LOCK_HOLDER), {table, keyField, key, "try"});
    EXPECT_TRUE(p.waitForFinished(20000));
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
  }
  void Hold(const char* table, const char* keyField, const char* key) {
    p_.start(QStringLiteral(TQ_LOCK_HOLDER), {table, keyField, key, "hold"});
    ASSERT_TRUE(p_.waitForStarted(20000));
    ASSERT_TRUE(p_.waitForReadyRead(20000));
    ASSERT_EQ(QString::fromUtf8(p_.readLine()).trimmed(), "held");
  }
  void Release() {
    if (p_.state() == QProcess::NotRunning) return;
    p_.write("\n");
    p_.closeWriteChannel();
    p_.waitForFinished(20000);
  }
  ~OtherProcess() { Release(); }

 private:
  QProcess p_;
};

}  // namespace tq::registrations
