#pragma once
// --report DIR: the economy of a run as two CSV files, samples.csv (the books and the
// counts every second of game time) and events.csv (purchases, sales, earnings, worker
// deliveries as they happen), then report.md with its plots, drawn by
// scripts/economy-report.sh with gnuplot.
#include <cstdio>
#include <string>

#include "audit/economy_census.h"
#include "audit/economy_ledger.h"

class EconomyReport : public IEconomyWatch {
public:
    static constexpr double kSampleEvery = 1.0;  // seconds of game time

    EconomyReport(eng::World& world, std::string dir) : world_(world), census_(world), dir_(std::move(dir)) {}
    ~EconomyReport() override;

    // Makes the folder and opens both files; false with `error` when it cannot.
    bool Open(std::string& error);
    void SetLedger(const EconomyLedger& ledger) { ledger_ = &ledger; }
    // After every frame: a sample row when a sample is due.
    void AfterStep();
    // The last sample, the files closed, the page made. False when the page could not be
    // made (the CSV files are there all the same).
    bool Finish();

    void GameLoaded() override {}
    void GameLeft() override {}
    void FishCaught(bool) override {}
    void FishSold(int count) override { Event("sale", "", 0, count); }
    void WorkerDelivered(std::string_view port, int count) override { Event("delivery", port, 0, count); }
    void MoneyEarned(int amount) override { Event("earning", "", 0, amount); }
    void PileCollected(int) override {}
    void MoneySpent(int) override {}
    void MoneyReturned(int amount, bool) override { Event("returned", "", 0, amount); }
    void Purchased(std::string_view item, int level, int price) override { Event("purchase", item, level, price); }

private:
    void Sample();
    void Event(const char* kind, std::string_view item, int level, int amount);

    eng::World& world_;
    EconomyCensus census_;
    const EconomyLedger* ledger_ = nullptr;
    std::string dir_;
    std::FILE* samples_ = nullptr;
    std::FILE* events_ = nullptr;
    double nextSample_ = 0;
    double lastSample_ = -1;
};
