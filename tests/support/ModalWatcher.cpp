// SPDX-License-Identifier: MIT
#include "ModalWatcher.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
constexpr int kTickMs = 20;
}

ModalWatcher::ModalWatcher(int patienceMs) : m_nPatienceMs(patienceMs) {
    connect(&m_timer, &QTimer::timeout, this, &ModalWatcher::Look);
    m_timer.start(kTickMs);
}

ModalWatcher::~ModalWatcher() {
    for (std::size_t i = 0; i < m_steps.size(); ++i)
        ADD_FAILURE() << "a modal window that was waited for never came";
}

ModalWatcher& ModalWatcher::Then(std::function<bool(QWidget&)> act) {
    m_steps.push_back(std::move(act));
    return *this;
}

void ModalWatcher::Look() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) {
        m_nWaitedMs = 0;
        return;
    }
    if (m_steps.empty()) {
        ADD_FAILURE() << "unexpected modal window: " << modal->windowTitle().toStdString();
        modal->close();
        return;
    }
    // The step leaves the queue and acts from an event of its own: its action may run a nested
    // modal loop in which the next steps are answered, and a timer does not fire again while
    // its own handler runs.
    auto step = std::move(m_steps.front());
    m_steps.pop_front();
    m_timer.stop();
    QTimer::singleShot(0, this, [this, step = std::move(step), modal] {
        m_timer.start(kTickMs);
        if (step(*modal)) {
            m_nWaitedMs = 0;
            return;
        }
        m_steps.push_front(std::move(step));
        m_nWaitedMs += kTickMs;
        if (m_nWaitedMs > m_nPatienceMs) {
            ADD_FAILURE() << "gave up on modal window: " << modal->windowTitle().toStdString();
            m_steps.pop_front();
            modal->close();
        }
    });
}
