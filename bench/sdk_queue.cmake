vorlin_bench(sdk_queue vorlin_sdk)
