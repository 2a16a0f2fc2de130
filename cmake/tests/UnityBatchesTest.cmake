# Which sources share a unity batch, on a small tree of its own: cmake -DFOLDER=<scratch folder>
# [-DCASE=malformed] -P UnityBatchesTest.cmake
cmake_minimum_required(VERSION 3.25)
set(PROJECT_SOURCE_DIR ${FOLDER})
file(REMOVE_RECURSE ${FOLDER})
include(${CMAKE_CURRENT_LIST_DIR}/../UnityBatches.cmake)

# source(<name> <bytes>): a source of that size.
function(source name bytes)
  string(REPEAT "x" ${bytes} text)
  file(WRITE ${FOLDER}/${name} "${text}")
endfunction()

function(expect_batches size time_limit expected)
  marlet_unity_batch_numbers(numbers ${size} ${time_limit} ${ARGN})
  if(NOT numbers STREQUAL expected)
    message(SEND_ERROR "batches of ${ARGN} (${size} sources, ${time_limit} ms): ${numbers}, expected ${expected}")
  endif()
endfunction()

if(CASE STREQUAL "malformed")
  file(WRITE ${FOLDER}/cmake/CompileTimes.txt "# times\nfast.cpp 900\nslow.cpp 1.5s\n")
  marlet_compile_times()
  return()
endif()

# Times alone: 10.85 s and 30.85 s foresee 2.1 s and 6.3 s of a batch; 0.85 s or less the least.
file(WRITE ${FOLDER}/cmake/CompileTimes.txt
  "# times\na.cpp 10850\nb.cpp 10850\nslow.cpp 30850\nfast.cpp 300\nlarge-fast.cpp 850\n")
foreach(name a.cpp b.cpp slow.cpp fast.cpp)
  source(${name} 1)
endforeach()
marlet_compile_times()

# A batch starts at 3.4 s: a and b fill it to 7.6 s; slow would take it past 9 s and starts the next,
# alone past the limit, so fast starts a third; a limit at the sum keeps a batch, below it closes it.
expect_batches(64 9000 "0;0;1;2" a.cpp b.cpp slow.cpp fast.cpp)
expect_batches(64 7600 "0;0;1" a.cpp b.cpp fast.cpp)
expect_batches(64 7599 "0;1;1" a.cpp b.cpp fast.cpp)
# A first source slower than the limit keeps batch 0.
expect_batches(64 5000 "0;1" slow.cpp a.cpp)
# No limit but the count.
expect_batches(2 0 "0;0;1;1;2" a.cpp b.cpp slow.cpp fast.cpp a.cpp)

# 50 KB a batch foresees at 2.35 s for its size; unknown to the table, its time alone is taken as
# 0.2 s per KB (2.1 s more), known to be fast it adds nothing more.
source(large-fast.cpp 51200)
source(large-new.cpp 51200)
source(large-new-2.cpp 51200)
expect_batches(64 9000 "0;0" large-fast.cpp large-fast.cpp)
expect_batches(64 9000 "0;1" large-new.cpp large-new-2.cpp)
