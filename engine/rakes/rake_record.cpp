/*
 * Frees a rake list front to back, reading next before each record goes.
 */
#include "rakes/rake_record.h"

#include "memory/engine_memory.h"

namespace pelorin {

void ReleaseRakeList(RakeRecord* head) {
  while (head != nullptr) {
    RakeRecord* next = head->next;
    EngineFree(head->teeth);
    EngineFree(head);
    head = next;
  }
}

}  // namespace pelorin
