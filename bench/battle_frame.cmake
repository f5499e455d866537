vorlin_bench(battle_frame vorlin_battle)
# The demo unit templates are read from the source tree's content folder.
target_compile_definitions(bench_battle_frame PRIVATE VORLIN_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")
