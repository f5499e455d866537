vorlin_bench(battle_demo vorlin_battle)
# The demo level's tables, templates and the whole-battle script are read from the source tree.
target_compile_definitions(bench_battle_demo PRIVATE VORLIN_SOURCE_ROOT="${PROJECT_SOURCE_DIR}")
