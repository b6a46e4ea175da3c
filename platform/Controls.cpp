// SPDX-License-Identifier: MIT
#include "Controls.h"

#include "Dialog.h"
#include "DialogWindow.h"
#include "File.h"
#include "Gbk.h"
#include "Progress.h"
#include "QtText.h"
#include "TextEditor.h"
#include "TextListModel.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <future>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <sched.h>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace {

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether two characters, each given by its GBK bytes, are the same letter but for its case:
// ASCII, full-width, Greek and Cyrillic letters alike.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a == b)
        return true;
    if (a.size() != b.size())
        return false;
    if (a.size() == 1)
        return AsciiLower(a.front()) == AsciiLower(b.front());
    return ToQt(GbkText::FromBytes(a)).toCaseFolded() == ToQt(GbkText::FromBytes(b)).toCaseFolded();
}

// The one rule of the prefix selections: the texts are compared character by character, as
// decoded, so a two-byte character is never matched by its second byte alone (which may look
// like an ASCII letter).
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    std::size_t at = 0;
    while (at < prefix.size()) {
        if (at >= text.size())
            return false;
        const std::size_t length = GbkCharacterLength(text, at);
        if (!SameIgnoringCase(text.substr(at, length),
                              prefix.substr(at, GbkCharacterLength(prefix, at))))
            return false;
        at += length;
    }
    return true;
}

// The size of the pieces in which a multi-line edit's text comes out, and goes in: the editor
// does work for each piece added, whatever its size.
constexpr std::size_t kPiece = 256 * 1024;
constexpr std::size_t kLoadPiece = 1024 * 1024;

// What the system says can still be had without swapping, in bytes; as good as no limit when
// it does not say.
std::uint64_t AvailableMemory() {
    constexpr std::string_view kAvailable = "\nMemAvailable:";
    const std::optional<std::string> facts = SystemFacts("/proc/meminfo");
    const std::size_t at = facts ? facts->find(kAvailable) : std::string::npos;
    if (at == std::string::npos)
        return std::numeric_limits<std::uint64_t>::max();
    return std::strtoull(facts->c_str() + at + kAvailable.size(), nullptr, 10) * 1024;
}

bool IsUtf8Continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Converts text to GBK on a worker thread of its own, one piece at a time, while its caller does
// something else.
class GbkConverter {
public:
    // Starts converting `utf8` into `gbk`, counting into `lacked` the characters the code page
    // lacks; the caller leaves all three alone until Wait().
    void Start(const std::string& utf8, std::string& gbk, LackedCharacters& lacked) {
        const std::lock_guard lock(m_mutex);
        m_utf8 = &utf8;
        m_gbk = &gbk;
        m_lacked = &lacked;
        m_changed.notify_all();
    }
    // Waits until the conversion started last is done; raises what it raised.
    void Wait() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_utf8 == nullptr; });
        if (m_failure)
            std::rethrow_exception(std::exchange(m_failure, nullptr));
    }

private:
    void Run(std::stop_token stop) {
        std::unique_lock lock(m_mutex);
        while (m_changed.wait(lock, stop, [this] { return m_utf8 != nullptr; })) {
            lock.unlock();
            try {
                m_gbk->clear();
                m_lacked->Clear();
                Utf8ToGbk(*m_utf8, *m_gbk, m_lacked);
            } catch (...) {
                m_failure = std::current_exception();
            }
            lock.lock();
            m_utf8 = nullptr;
            m_changed.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    const std::string* m_utf8 = nullptr; // the text being converted, or none
    std::string* m_gbk = nullptr;
    LackedCharacters* m_lacked = nullptr;
    std::exception_ptr m_failure;
    // Last: stopped and joined first, before what it uses goes.
    std::jthread m_worker{[this](std::stop_token stop) { Run(stop); }};
};

// How many pieces are converted at once: converting a piece takes longer than writing it, so a
// save keeps every core busy, up to a few, while it writes what is done.
std::size_t ConvertersFor(std::size_t length) {
    cpu_set_t allowed;
    const int count = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 1;
    const std::size_t cores = static_cast<std::size_t>(std::clamp(count, 1, 4));
    return std::clamp<std::size_t>(length / kPiece + 1, 1, cores);
}

// Calls `use` with the editor's text in GBK, a piece at a time and in order, the characters of
// the piece that the code page lacks, and how far into the editor's text the piece reaches;
// stops when `use` returns false. While `use` takes a piece, the
// pieces after it are converted, each on a worker of its own; a worker converts a copy of its
// piece, never the editor's own memory, which the editor may move as it answers the windows
// meanwhile. The strings are reused: only the first pieces take new memory, and each page of new
// memory costs a fault.
template <typename Use> void ForEachGbkPiece(const TextEditor& editor, Use use) {
    const std::size_t length = editor.Length();
    if (length == 0)
        return;
    struct Piece {
        std::string utf8;
        std::string gbk;
        LackedCharacters lacked;
        std::size_t end = 0;
    };
    // Piece k is converted by converter k % workers, into pieces[k % (workers + 1)]: while `use`
    // takes one, the next `workers` are taken and converted.
    const std::size_t workers = ConvertersFor(length);
    std::vector<Piece> pieces(workers + 1);
    std::size_t taken = 0; // how far into the text the pieces taken so far reach
    // Takes the text from where the last piece ended up to a character's end about kPiece on,
    // and has `converter` convert it; false when the text is all taken.
    const auto takeNext = [&](std::size_t piece, GbkConverter& converter) {
        if (taken == length)
            return false;
        Piece& next = pieces[piece % pieces.size()];
        std::size_t end = std::min(taken + kPiece, length);
        while (end < length && IsUtf8Continuation(editor.Range(end, 1).front()))
            --end;
        next.utf8.clear();
        editor.ForEachRun(taken, end - taken, [&](std::string_view run) { next.utf8.append(run); });
        next.end = taken = end;
        converter.Start(next.utf8, next.gbk, next.lacked);
        return true;
    };
    // Last: stopped and joined first, before the pieces they convert go.
    const auto converters = std::make_unique<GbkConverter[]>(workers);
    for (std::size_t k = 0; k < workers; ++k)
        if (!takeNext(k, converters[k]))
            break;
    for (std::size_t k = 0;; ++k) {
        GbkConverter& converter = converters[k % workers];
        const Piece& piece = pieces[k % pieces.size()];
        converter.Wait();
        takeNext(k + workers, converter);
        if (!use(piece.gbk, piece.lacked, piece.end) || piece.end == length)
            return;
    }
}

// Waits for `work` on the windows' thread, keeping them answering once it takes long: the
// progress dialog shows then, and its Cancel is answered. False once the user cancelled; the
// work, which cannot be stopped half way, is still waited for.
template <typename Result> bool AwaitAnswering(std::future<Result>& work, CProgress& progress) {
    if (work.wait_for(std::chrono::milliseconds(10)) == std::future_status::ready)
        return true;
    bool going = true;
    while (work.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
        if (going)
            going = progress.Wait();
        else
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    return going;
}

} // namespace

void CControl::Attach(CDialog& dialog, int id) {
    m_pDialog = &dialog;
    m_nId = id;
}

GbkText CEdit::GetWindowText() const {
    return FromQt(m_pDialog->Window().ItemText(m_nId));
}

void CEdit::SetWindowText(const GbkText& text) {
    m_pDialog->Window().SetItemText(m_nId, ToQt(text));
}

void CMultiLineEdit::Attach(CDialog& dialog, int id) {
    m_editor = &dialog.Window().Editor(id);
    CControl::Attach(dialog, id);
}

void CMultiLineEdit::EnsureRoomFor(std::uint64_t bytes) {
    // The edit holds the text as UTF-8, where a two-byte character takes three bytes, and an
    // index of its lines; a byte that is no character takes three.
    if (bytes / 2 * 5 > AvailableMemory())
        throw std::bad_alloc();
}

bool CMultiLineEdit::LoadText(CFile& file, CProgress& progress) {
    LackedCharacters lacked;
    std::string read;
    bool ended = false;
    std::uint64_t converted = 0;
    // Reads the next bytes of the file, unless it ended, and converts what they complete into
    // `piece`; how many bytes were read. A piece ends where the conversion ends a character,
    // never closer to the end of what was read than the longest character can reach, so that
    // the pieces convert as the whole would; the rest waits for the next read.
    const auto readAndConvert = [&](std::string& piece) {
        std::size_t count = 0;
        if (!ended) {
            const std::size_t kept = read.size();
            read.resize(kept + kLoadPiece);
            count = file.Read(read.data() + kept, kLoadPiece);
            read.resize(kept + count);
            ended = count == 0;
        }
        const std::size_t limit =
            ended ? read.size() : read.size() - std::min<std::size_t>(read.size(), 3);
        const std::size_t used = GbkPieceToUtf8(read, limit, piece, &lacked);
        read.erase(0, used);
        converted += used;
        return count;
    };
    // Puts the next converted piece into `piece`, an empty one at the end; false once the user
    // cancelled. The reading is done on a worker, so that a read that stalls (a disk waking
    // up, a network folder) never holds up the windows or Cancel.
    const auto next = [&](std::string& piece) {
        piece.clear();
        while (piece.empty() && !(ended && read.empty())) {
            const bool wasEnded = ended;
            std::future<std::size_t> reading =
                std::async(std::launch::async, [&] { return readAndConvert(piece); });
            const bool going = AwaitAnswering(reading, progress);
            const std::size_t count = reading.get();
            if (!going)
                return false;
            if (!wasEnded) {
                if (ended)
                    file.Close();
                if (!progress.Advance(count))
                    return false;
            }
        }
        return true;
    };
    // The first piece tells about how much the whole text takes in the edit, which holds it as
    // UTF-8: the edit takes that room at once rather than growing into it, with the progress
    // dialog up and its Cancel live while it does.
    std::string first;
    if (!next(first))
        return false;
    const double ratio =
        converted == 0 ? 1.0 : static_cast<double>(first.size()) / static_cast<double>(converted);
    // A file that ended with its first piece (one cut short since it was opened, whatever
    // length it claimed) takes only the room of what was read.
    const std::uint64_t expected =
        ended
            ? first.size()
            : static_cast<std::uint64_t>(static_cast<double>(file.ExpectedSize()) * ratio * 1.02) +
                  kLoadPiece;
    bool loaded = false;
    bool gaveFirst = false;
    m_pDialog->Window().ChangeAsProgram([&] {
        loaded = m_editor->Load(
            expected,
            [&](std::string& piece) {
                if (gaveFirst)
                    return next(piece);
                gaveFirst = true;
                piece = std::move(first);
                return true;
            },
            [&] { return progress.Wait(); });
    });
    if (loaded)
        m_lackedAsSaved = std::move(lacked);
    return loaded;
}

void CMultiLineEdit::WriteText(ByteWriter& out, CProgress& progress) {
    m_lackedWritten.Clear();
    ForEachGbkPiece(
        *m_editor, [&](const std::string& piece, const LackedCharacters& lacked, std::size_t done) {
            out.Write(piece.data(), piece.size());
            m_lackedWritten.Append(lacked);
            progress.Step(done);
            return true;
        });
}

void CMultiLineEdit::WriteText(ByteWriter& out) const {
    ForEachGbkPiece(*m_editor, [&](const std::string& piece, const LackedCharacters&, std::size_t) {
        out.Write(piece.data(), piece.size());
        return true;
    });
}

LackedCharacters::Excess CMultiLineEdit::NewLackedCharacters() const {
    // Unchanged since it was loaded or saved, or changed only by what holds none, the text holds
    // no more of them than it did then.
    if (!IsModified() || !m_editor->LackedMayHaveComeIn())
        return {};
    // Nothing answers the windows meanwhile, so the editor's bytes stay where they are: each
    // worker looks through a part of them in place, from a character's start to the next part's.
    const std::string_view bytes = m_editor->Range(0, m_editor->Length());
    const std::size_t parts = ConvertersFor(bytes.size());
    std::vector<LackedCharacters> lacked(parts);
    // After what they fill: a failure waits for every worker before the counts go.
    std::vector<std::future<void>> counting;
    std::size_t from = 0;
    for (std::size_t k = 0; k < parts; ++k) {
        std::size_t to = bytes.size() * (k + 1) / parts;
        while (to < bytes.size() && IsUtf8Continuation(bytes[to]))
            ++to;
        counting.push_back(std::async(
            std::launch::async, [this, part = bytes.substr(from, to - from), &counted = lacked[k]] {
                m_editor->ForEachRunOf(
                    part, [&](std::string_view run) { CountWhatGbkLacks(run, counted); });
            }));
        from = to;
    }
    LackedCharacters now;
    for (std::size_t k = 0; k < parts; ++k) {
        counting[k].get();
        now.Append(lacked[k]);
    }
    return now.Beyond(m_lackedAsSaved);
}

bool CMultiLineEdit::IsModified() const {
    return m_editor->IsModified();
}

void CMultiLineEdit::SetSavePoint() {
    m_editor->SetSavePoint();
    m_lackedAsSaved = std::move(m_lackedWritten);
    m_lackedWritten.Clear();
}

bool CMultiLineEdit::Find(const GbkText& text, bool matchCase, bool down) {
    return m_editor->Find(GbkToUtf8(text.Bytes()), matchCase, down);
}

std::uint64_t CMultiLineEdit::TextSize() const {
    return m_editor->Length();
}

void CListBox::Attach(CDialog& dialog, int id) {
    CControl::Attach(dialog, id);
    m_model = &dialog.Window().ListModel(id);
}

void CListBox::ShowRows(const RowSource& rows) {
    m_model->Show(rows);
}

void CListBox::RowInserted(int index) {
    m_model->RowInserted(index);
}

void CListBox::RowRemoved(int index) {
    m_model->RowRemoved(index);
}

void CListBox::RowChanged(int index) {
    m_model->RowChanged(index);
}

void CListBox::RowsReplaced(const std::function<void()>& change) {
    m_model->Reset(change);
}

int CListBox::GetCount() const {
    return m_model->rowCount();
}

std::string_view CListBox::GetText(int index) const {
    if (index < 0 || index >= GetCount())
        throw std::out_of_range("list box row");
    return m_model->Rows()->RowText(static_cast<std::size_t>(index));
}

int CListBox::GetCurSel() const {
    return m_pDialog->Window().SelectedRow(m_nId);
}

void CListBox::SetCurSel(int index) {
    m_pDialog->Window().SelectRow(m_nId, index);
}

int CListBox::SelectString(const GbkText& prefix) {
    for (int i = 0; i < GetCount(); ++i)
        if (StartsWithIgnoringCase(GetText(i), prefix.Bytes())) {
            SetCurSel(i);
            return i;
        }
    return -1;
}

int CComboBox::AddString(const GbkText& text) {
    return m_pDialog->Window().AddComboItem(m_nId, ToQt(text));
}

void CComboBox::SetCurSel(int index) {
    m_pDialog->Window().SetComboIndex(m_nId, index);
}

int CComboBox::SelectString(const GbkText& prefix) {
    const QStringList items = m_pDialog->Window().ComboItems(m_nId);
    for (qsizetype i = 0; i < items.size(); ++i)
        if (StartsWithIgnoringCase(FromQt(items[i]).Bytes(), prefix.Bytes())) {
            SetCurSel(static_cast<int>(i));
            return static_cast<int>(i);
        }
    return -1;
}
