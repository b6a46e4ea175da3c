// SPDX-License-Identifier: MIT
#pragma once
// Answers the real Qt windows that come up modally, in order, while the event loop runs: each
// step sees the newest modal window and acts on it as a user would. A window that comes with
// no step left, or a step that waits too long, fails the test and the window is closed, so a
// test never hangs.
#include <QObject>
#include <QTimer>
#include <deque>
#include <functional>

class QWidget;

class ModalWatcher : public QObject {
public:
    explicit ModalWatcher(int patienceMs = 5000);
    ~ModalWatcher() override;

    // `act` gets the modal window; it returns false to wait for another look.
    ModalWatcher& Then(std::function<bool(QWidget&)> act);

private:
    void Look();

    std::deque<std::function<bool(QWidget&)>> m_steps;
    QTimer m_timer;
    int m_nWaitedMs = 0;
    int m_nPatienceMs;
};
