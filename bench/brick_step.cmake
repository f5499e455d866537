vorlin_bench(brick_step vorlin_brick)
# The demo board is read from the source tree's content folder.
target_compile_definitions(bench_brick_step PRIVATE VORLIN_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")
