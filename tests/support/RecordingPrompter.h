/*
 * Stands in for the user in tests: ask() logs the call in shown, then takes the oldest entry of
 * nextAnswers.
 */
#pragma once

#include "companion/Prompter.h"

#include <QString>

#include <deque>
#include <vector>

// Records every message and answers from a script (Ok / the first listed answer).
class RecordingPrompter : public Prompter {
public:
    struct Shown {
        QString title;
        QString text;
        Buttons buttons;
        Icon icon;
    };
    std::vector<Shown> shown;
    std::deque<Answer> nextAnswers;

    void setNextAnswer(Answer a) { nextAnswers.push_back(a); }
    Answer ask(const QString& title, const QString& text, Buttons buttons, Icon icon) override {
        shown.push_back({title, text, buttons, icon});
        if (!nextAnswers.empty()) {
            Answer a = nextAnswers.front();
            nextAnswers.pop_front();
            return a;
        }
        // With nothing queued, an Ok-only message gets Ok and other button sets get No.
        return buttons == Buttons::Ok ? Answer::Ok : Answer::No;
    }
};
