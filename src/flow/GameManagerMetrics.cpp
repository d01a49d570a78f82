// The round manager's level start and finish reports.
#include <string>

#include "flow/GameManager.h"
#include "platform/services/AnalyticsService.h"
#include "platform/core/Engine.h"
#include "platform/core/Failure.h"
#include "platform/core/Log.h"

namespace heist {

namespace {
void ReportLevel(const std::string& name, int level, const std::string* result) {
  AnalyticsParams params{{"level_number", level},
                         {"level_name", std::to_string(level) + "_level"},
                         {"level_count", level}};
  if (result) params.Add("result", *result);
  AnalyticsService& analytics = Engine::Current().Service<AnalyticsService>();
  analytics.Report(name, std::move(params));
  analytics.Flush();
}
}  // namespace

void GameManager::LevelMetricasStart() {
  ReportLevel("level_start", LVL(), nullptr);
  Log::Info("{}Level Start", LVL());
}

void GameManager::LevelMetricasFinish(const std::string& endGameType) {
  // The end of the round has already raised LVL for the next one; at the top level it stays.
  const int played = PlayedLevel();
  ReportLevel("level_finish", played, &endGameType);
  Log::Info("{}Level End", played);
}

void GameManager::WinMetricTrigger() { LevelMetricasFinish("win"); }
void GameManager::LooseMetricTrigger() { LevelMetricasFinish("lose"); }

}  // namespace heist
