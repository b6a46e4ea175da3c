// SPDX-License-Identifier: MIT
#include "ProgressShown.h"

#include "File.h"
#include "Texts.h"

#include <memory>

namespace {

// Shows the model's long file work as progress dialogs by standing between the model and the file.
// Each function returned here makes, for one file name and byte total, an object that owns a
// CProgress. Its Write or Read hands the model's callback a wrapper around the real file, built on
// that same progress.
class CWriteProgress : public ShownWrite {
public:
    CWriteProgress(CDialog* owner, const GbkText& text, std::uint64_t total,
                   std::uint64_t shownFrom)
        : m_progress(owner, text, total, shownFrom, CProgress::Cancel::NotOffered) {}
    void Write(ByteWriter& file, const FileContent& content) override {
        CProgressWriter writer(file, m_progress);
        content(writer);
    }
    void Done() override { m_progress.Step(m_progress.Total()); }

private:
    CProgress m_progress;
};

class CReadProgress : public ShownRead {
public:
    CReadProgress(CDialog* owner, const GbkText& text, std::uint64_t total, std::uint64_t shownFrom)
        : m_progress(owner, text, total, shownFrom, CProgress::Cancel::Offered) {}
    void Read(ByteReader& file, const FileReading& reading) override {
        CProgressReader reader(file, m_progress);
        reading(reader);
    }

private:
    CProgress m_progress;
};

} // namespace

ShowWrite SavingProgressOver(CDialog* owner, std::uint64_t shownFrom) {
    // Captures by value, as the returned function outlives this call. `owner` is copied only as a
    // pointer, so the dialog must outlive every use of the function.
    return [=](const std::filesystem::path& name, std::uint64_t total) {
        return std::make_unique<CWriteProgress>(
            owner, Texts::SavingProgress(DisplayName(name.filename())), total, shownFrom);
    };
}

ShowRead OpeningProgressOver(CDialog* owner, std::uint64_t shownFrom) {
    return [=](const std::filesystem::path& name, std::uint64_t total) {
        return std::make_unique<CReadProgress>(
            owner, Texts::OpeningProgress(DisplayName(name.filename())), total, shownFrom);
    };
}
