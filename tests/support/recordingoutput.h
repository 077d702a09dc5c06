#pragma once
#include "printing/printreport.h"
#include <vector>

// A report output that records what would have been previewed, printed or designed.
class RecordingOutput : public ReportOutput {
public:
    struct Call {
        QString what; // "preview", "print" or "design"
        ReportLayout layout;
        ReportData data;
        QString reportName;
    };
    explicit RecordingOutput(std::vector<Call>* calls) : calls_(calls) {}
    void preview(const ReportLayout& l, const ReportData& d) override { calls_->push_back({QStringLiteral("preview"), l, d, {}}); }
    bool print(const ReportLayout& l, const ReportData& d) override
    {
        calls_->push_back({QStringLiteral("print"), l, d, {}});
        return true;
    }
    void design(const ReportLayout& l, const ReportData& d, const QString& name) override
    {
        calls_->push_back({QStringLiteral("design"), l, d, name});
    }

private:
    std::vector<Call>* calls_;
};
